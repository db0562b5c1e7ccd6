#!/bin/sh
# The units below the window know nothing of it: they include no window
# header, touch no widget of the form, and the engine includes no Qt widget
# at all.
# Prints each offending line and fails when there is one.
root=${1:?source folder}
cd "$root" || exit 2
bad=0
for dir in download unpack install catalogue system engine; do
    [ -d "$dir" ] || continue
    if grep -nE '#include[[:space:]]+"window/' "$dir"/*.cpp "$dir"/*.h 2>/dev/null; then
        bad=1
    fi
    if grep -nE '\b(tprogress|[fps]desc[0-9]|rebootmsgtext|intromessage|driveselect|typeselect|radio(Floppy|Manual|Distro)|FloppyPath|KernelPath|InitrdPath|OptionEnter)\b|Ui::ostrakinui|\bui\(\)' \
        "$dir"/*.cpp "$dir"/*.h 2>/dev/null; then
        bad=1
    fi
done
if grep -nE '#include[[:space:]]+[<"](QWidget|QLabel|QProgressBar|QPushButton|QMessageBox|QDialog|window/)' engine/*.cpp engine/*.h; then
    bad=1
fi
exit $bad
