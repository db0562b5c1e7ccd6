#pragma once

// What one run is: where its files come from, what it writes to, and the
// answers to the questions it may ask. The window builds it once from the
// form, the command line from its arguments; the install reads only this.

#include "system/diskidentity.h"

#include <QString>
#include <optional>

namespace engine
{

struct Source {
    enum class Kind { Catalogue, Iso, Floppy, Kernel, WholeImage };
    Kind kind = Kind::Catalogue;
    QString distro;  // Catalogue: the distribution's name as the catalogue lists it
    QString version; // Catalogue: the version's text, markers included
    QString file;    // Iso, Floppy, WholeImage: the image
    QString kernel;  // Kernel: the kernel, the initrd (may be empty) and the options
    QString initrd;
    QString options;
    // Iso: the image is copied whole onto the stick, beside the images kept
    // there before, rather than unpacked.
    bool keepWhole = false;
};

struct Target {
    enum class Kind { Stick, HardDisk };
    Kind kind = Kind::Stick;
    // A FAT partition (an install) or a whole disk (an image written whole).
    QString node;
    // The disk as the user saw it when it was listed; unknown when none was
    // read. A run refuses a disk that differs from it.
    diskidentity::Identity seen;
};

struct Answers {
    // Unset: asked when the question comes; set: answered beforehand.
    std::optional<bool> erase;
    std::optional<bool> keepChanges;
    qint64 keepChangesMiB = 0; // 0: the size suggested
    bool yesToAll = false;     // every question answered yes
};

struct Run {
    Source source;
    Target target;
    Answers answers;

    // A catalogue version whose image goes whole over a stick counts as an
    // image written whole.
    bool writesWholeImage() const;
    bool toStick() const { return target.kind == Target::Kind::Stick; }
};

} // namespace engine
