#!/usr/bin/env bash
# Installs the Debian packages the project needs, if missing:
#   install-deps.sh                   building and running the programs, and everything the
#                                     tests, the checks and the package build use
#   install-deps.sh --programs-only   only building and running the programs
# The first group is debian/control's Build-Depends without <!nocheck>; the second, the rest.
set -euo pipefail

programs_only=false
case "${1-}" in
  "") ;;
  --programs-only) programs_only=true ;;
  *) echo "usage: install-deps.sh [--programs-only]" >&2; exit 2 ;;
esac

# Building and running the programs.
program_packages=(
  build-essential cmake pkg-config          # compiler and build
  liblhasa-dev                              # LZH decoding for the archiver
  libseccomp-dev                            # the archiver helper's system-call filter
  libasound2-dev                            # speaker sound
  zlib1g-dev                                # reading the console fonts
  console-setup-linux                       # the VGA console fonts the built-in fonts come from
  libncurses-dev                            # terminfo: the terminal's type and capabilities
  nlohmann-json3-dev                        # asciicast files written by keyrec cast
  libgif-dev                                # animated GIFs written by keyrec gif
)

# The tests, the checks, the other builds and the Debian package.
test_packages=(
  libgtest-dev libgmock-dev                 # unit tests
  libvterm-dev                              # terminal emulation in end-to-end tests
  libpng-dev                                # screen pictures
  groff-base man-db                         # checking the manual pages
  dpkg-dev file debhelper                   # building the Debian package
  autopkgtest                               # the Debian package's tests of the installed programs
  jlha-utils lhasa                          # making LZH fixtures; the benchmark's comparison loop
  python3                                   # benchmark scripts, pseudo-terminal tests
  ncurses-term                              # terminfo entries of direct-colour and 16-colour types
  libsixel-dev libsixel-bin                 # sixel pictures: decoding in tests
  clang clang-format lld                    # the Clang build and the format check
  libclang-rt-14-dev libfuzzer-14-dev       # fuzz targets
  lintian                                   # checking the Debian package
  xvfb xterm xdotool imagemagick x11-apps   # end-to-end tests in a real xterm
  xfonts-base screen tmux                   # xterm's fonts; GNU screen and tmux for terminal checks
  mlterm konsole kitty                      # the other terminals the pixel view is photographed in
  fonts-dejavu-core libgl1-mesa-dri         # their fonts; the software OpenGL kitty draws with
  chromium                                  # the page of keyrec html played in tests
  pulseaudio pulseaudio-utils               # the sound test: a private server and its recorder
  libasound2-plugins                        # ALSA's default device routed to that server
)

packages=("${program_packages[@]}")
$programs_only || packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and installing them needs root (or sudo): ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
