#pragma once

// Public keys of distributions that Debian does not package, kept as
// ASCII-armoured text. Each is accepted only with the fingerprint the
// keyring table pins for it.

namespace shippedkeys
{

extern const char *const ubuntuCdImage2012;

} // namespace shippedkeys
