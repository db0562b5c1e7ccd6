// A disk image written over a whole stick, as the window offers it: the
// choice that lists whole sticks, and the dialog before the write. The
// write itself is the engine's (install/wholewrite.cpp).

#include "window/ostrakin.h"

#include "window/writeimagedialog.h"

bool ostrakin::wholeStickChosen() const
{
    // A catalogue version whose image is the distribution's own, or an
    // image file of the type "Whole stick".
    return formRun().writesWholeImage();
}

bool ostrakin::askToWrite(const prepare::Facts &stick, const QString &image,
                          const imagesource::Facts &facts)
{
    return WriteImageDialog::ask(stick, image, facts, this);
}
