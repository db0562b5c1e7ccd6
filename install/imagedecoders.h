#pragma once

#include "install/imagesource.h"

#include <memory>

// The readers behind imagesource::open: the raw file as it is, or one of the
// decompressors, each reading the file in blocks of its own.
namespace imagesource::decoders
{

// Null, with *why set, when the file cannot be opened or the decoder set up.
std::unique_ptr<Reader> make(const QString &path, Format format, QString *why);

} // namespace imagesource::decoders
