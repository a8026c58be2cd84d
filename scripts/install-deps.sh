#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the programs need, if missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config          # compiler and build
  libgtest-dev libgmock-dev                 # unit tests
  liblhasa-dev                              # LZH decoding for the archiver
  libvterm-dev                              # terminal emulation in end-to-end tests
  libasound2-dev                            # speaker sound
  libpng-dev zlib1g-dev                     # screen pictures; reading the console fonts
  console-setup-linux                       # the VGA console fonts the built-in fonts come from
  groff-base man-db                         # checking the manual pages
  dpkg-dev file                             # building the Debian package
  jlha-utils lhasa                          # making LZH fixtures; the benchmark's comparison loop
  python3                                   # benchmark scripts
  libncurses-dev                            # terminfo: the terminal's type and capabilities
  ncurses-term                              # terminfo entries of direct-colour and 16-colour types
  libseccomp-dev                            # the archiver helper's system-call filter
  libsixel-dev libsixel-bin                 # sixel pictures: decoding in tests
  clang clang-format lld                    # the Clang build and the format check
  libclang-rt-14-dev libfuzzer-14-dev       # fuzz targets
  lintian                                   # checking the Debian package
  xvfb xterm xdotool imagemagick x11-apps   # end-to-end tests in a real xterm
  xfonts-base screen tmux                   # xterm's fonts; GNU screen and tmux for terminal checks
  mlterm konsole kitty                      # the other terminals the pixel view is photographed in
  fonts-dejavu-core libgl1-mesa-dri         # their fonts; the software OpenGL kitty draws with
  nlohmann-json3-dev                        # asciicast files written by keyrec cast
  pulseaudio pulseaudio-utils libasound2-plugins  # the sound test: a private server, its recorder, ALSA to it
)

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
