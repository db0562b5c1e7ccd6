#pragma once

// One of the machine's boot slots, held while a QEMU machine runs. The boots
// of every test (of this run and of any other on the machine) share a few
// slots, so that machines under TCG do not crowd each other out of the CPUs,
// while the rest of each test (its images, installs and checks) goes on
// beside them. A slot is a lock file; the kernel frees it when its holder
// ends, however it ends. The slots are per process: machines a test runs at
// the same time (one under BIOS, one under UEFI) share the slot it holds.
class BootSlot
{
public:
    // Waits until a slot is free and takes it, unless this process holds
    // one already.
    BootSlot();
    ~BootSlot();
    BootSlot(const BootSlot &) = delete;
    BootSlot &operator=(const BootSlot &) = delete;

    // OSTRAKIN_BOOT_SLOTS, else one slot for every six CPUs this process may
    // use, at least one and at most three.
    static int count();
};
