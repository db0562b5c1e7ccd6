#pragma once

// The window's view of the images kept whole on the chosen stick: a
// "Kept images" button beside the drive list, shown while the Disk Image
// type "Keep whole on the stick" is chosen, opens a list of them with their
// sizes and the stick's free space, and removes the one chosen.

class ostrakin;
class QDialog;

namespace keptimageslist
{

// Adds the button to the window.
void attach(ostrakin &w);

// Tests: the dialog as it opens, before it runs (its list, its Remove
// button); returning a result stands in for the user.
void setAnswerer(int (*answer)(QDialog &dialog));

} // namespace keptimageslist
