// The processor of the machine and whether a bundle's program can run on
// it: the application index leaves out applications that cannot; and the
// "LSRequiresIPhoneOS" flag of a bundle, which marks applications made for
// phones. The answers about the machine are worked out once per process and
// may be asked from any thread.
//
// The machine is the "machine" field of uname: "x86_64" is an Intel (x86)
// machine, "aarch64" or "arm64" a 64-bit ARM one. There is no translation
// layer that runs the programs of another processor here, so a program runs
// when its ELF header names the machine's processor (or the 32-bit processor
// of the same family); programs that are not ELF files (scripts) and
// bundles without a program run anywhere.
#pragma once

#include <QString>

namespace zinnor {

enum class QVMachineArchitecture { unknown, x86_64, arm64 };

QVMachineArchitecture QVCurrentMachineArchitecture();
// Whether this is a 64-bit ARM machine.
bool QVIsRunningOnAppleSiliconHardware();

// Whether the bundle's program (QVBundleExecutablePath) can run on this machine.
bool QVBundleSupportsSystemArchitecture(const QString &bundlePath);
// The processor an ELF file is made for, or unknown (also for other files).
QVMachineArchitecture QVExecutableArchitecture(const QString &executablePath, bool *isThirtyTwoBit = nullptr);

// The bundle's Info.plist value of "LSRequiresIPhoneOS" read as a boolean
// when it is a string or a number; false otherwise.
bool QVBundleRequiresIPhoneOS(const QString &bundlePath);

} // namespace zinnor
