#pragma once

// Public keys of distributions that Debian does not package, kept as
// ASCII-armoured text. Each is accepted only with the fingerprint the
// keyring table pins for it.

namespace shippedkeys
{

extern const char *const ubuntuCdImage2012;
extern const char *const fedora44;
extern const char *const fedora45;
extern const char *const opensuse2022;
extern const char *const linuxMintIso;

} // namespace shippedkeys
