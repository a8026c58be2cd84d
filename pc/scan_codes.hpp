#pragma once
// Scan codes of the PC's extended keys, as the keyboard gives them after the code 0. Where a
// comment says that keys follow, their codes follow one by one in that order.

#include <cstdint>

namespace pc {

inline constexpr std::uint8_t kScanCtrl2 = 3;  // Ctrl+2, also Ctrl+@
inline constexpr std::uint8_t kScanAltBackspace = 14;
inline constexpr std::uint8_t kScanShiftTab = 15;
inline constexpr std::uint8_t kScanAltQ = 16;  // Alt+Q W E R T Y U I O P [ ] follow
inline constexpr std::uint8_t kScanAltY = 21;
inline constexpr std::uint8_t kScanAltI = 23;
inline constexpr std::uint8_t kScanAltEnter = 28;
inline constexpr std::uint8_t kScanAltA = 30;          // Alt+A S D F G H J K L ; ' ` follow
inline constexpr std::uint8_t kScanAltBackslash = 43;  // Alt+\ Z X C V B N M , . / follow
inline constexpr std::uint8_t kScanF1 = 59;            // F1 to F10 follow
inline constexpr std::uint8_t kScanF2 = 60;
inline constexpr std::uint8_t kScanF3 = 61;
inline constexpr std::uint8_t kScanF4 = 62;
inline constexpr std::uint8_t kScanF5 = 63;
inline constexpr std::uint8_t kScanF6 = 64;
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;
inline constexpr std::uint8_t kScanShiftF1 = 84;  // Shift+F1 to Shift+F10 follow
inline constexpr std::uint8_t kScanCtrlF1 = 94;   // Ctrl+F1 to Ctrl+F10 follow
inline constexpr std::uint8_t kScanAltF1 = 104;   // Alt+F1 to Alt+F10 follow
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPgDn = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanAlt1 = 120;  // Alt+1 2 3 4 5 6 7 8 9 0 - = follow
inline constexpr std::uint8_t kScanCtrlPgUp = 132;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanShiftF11 = 135;
inline constexpr std::uint8_t kScanShiftF12 = 136;
inline constexpr std::uint8_t kScanCtrlF11 = 137;
inline constexpr std::uint8_t kScanCtrlF12 = 138;
inline constexpr std::uint8_t kScanAltF11 = 139;
inline constexpr std::uint8_t kScanAltF12 = 140;
inline constexpr std::uint8_t kScanCtrlUp = 141;
inline constexpr std::uint8_t kScanCtrlDown = 145;
inline constexpr std::uint8_t kScanCtrlIns = 146;
inline constexpr std::uint8_t kScanCtrlDel = 147;
inline constexpr std::uint8_t kScanAltHome = 151;
inline constexpr std::uint8_t kScanAltUp = 152;
inline constexpr std::uint8_t kScanAltPgUp = 153;
inline constexpr std::uint8_t kScanAltLeft = 155;
inline constexpr std::uint8_t kScanAltRight = 157;
inline constexpr std::uint8_t kScanAltEnd = 159;
inline constexpr std::uint8_t kScanAltDown = 160;
inline constexpr std::uint8_t kScanAltPgDn = 161;
inline constexpr std::uint8_t kScanAltIns = 162;
inline constexpr std::uint8_t kScanAltDel = 163;
inline constexpr std::uint8_t kScanAltTab = 165;

}  // namespace pc
