/*
 * Reduces two readings to one enum so that they can be compared: the machine's name from uname and
 * the machine number in the first 20 bytes of an ELF file. QVBundleSupportsSystemArchitecture
 * joins them and answers no only when both are known and differ. The machine's answer is kept in a
 * function-local static, while executables and Info.plist files are read again on each call.
 */
#include "QVSystemArchitecture.h"

#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVScalarValue.h"

#include <QFile>

#include <sys/utsname.h>

namespace zinnor {

namespace {

// ELF machine numbers.
constexpr quint16 kMachine386 = 3;
constexpr quint16 kMachineARM = 40;
constexpr quint16 kMachineX86_64 = 62;
constexpr quint16 kMachineAArch64 = 183;

QVMachineArchitecture architectureOfMachineName(const QString &name)
{
    // Names are matched exactly, so a 32-bit name such as "i686" gives unknown, which the bundle
    // check treats as no objection.
    if (name == QLatin1String("x86_64"))
        return QVMachineArchitecture::x86_64;
    if (name == QLatin1String("aarch64") || name == QLatin1String("arm64"))
        return QVMachineArchitecture::arm64;
    return QVMachineArchitecture::unknown;
}

// Read afresh: an installed application may have been replaced.
QVariantMap infoDictionary(const QString &bundlePath)
{
    return QVPropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist")).toMap();
}

} // namespace

QVMachineArchitecture QVCurrentMachineArchitecture()
{
    // Initialised once even when several threads ask first; a failed uname is kept as unknown as
    // well.
    static const QVMachineArchitecture architecture = [] {
        utsname names{};
        if (::uname(&names) != 0)
            return QVMachineArchitecture::unknown;
        return architectureOfMachineName(QString::fromLatin1(names.machine).trimmed());
    }();
    return architecture;
}

bool QVIsRunningOnAppleSiliconHardware()
{
    return QVCurrentMachineArchitecture() == QVMachineArchitecture::arm64;
}

QVMachineArchitecture QVExecutableArchitecture(const QString &executablePath, bool *isThirtyTwoBit)
{
    // Cleared before any return, so the caller's flag is defined on failure too.
    if (isThirtyTwoBit)
        *isThirtyTwoBit = false;
    // The program of a bundle or desktop entry from anywhere: only a regular
    // file is opened.
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(executablePath);
    if (!file)
        return QVMachineArchitecture::unknown;
    const QByteArray header = file->read(20);
    // The literal is split because "\x7fE" would be read as one longer hex escape.
    if (header.size() < 20
        || !header.startsWith("\x7f"
                              "ELF"))
        return QVMachineArchitecture::unknown;
    const auto *bytes = reinterpret_cast<const quint8 *>(header.constData());
    // Byte 5 tells the byte order of the machine field at offsets 18 and 19: little-endian bytes
    // 3E 00 give 0x003E, which is 62.
    const bool bigEndian = bytes[5] == 2;
    const quint16 machine = bigEndian ? quint16(bytes[18] << 8 | bytes[19]) : quint16(bytes[19] << 8 | bytes[18]);
    switch (machine) {
    // 32-bit programs share the result of their 64-bit family, so only the flag tells them apart.
    case kMachine386:
        if (isThirtyTwoBit)
            *isThirtyTwoBit = true;
        return QVMachineArchitecture::x86_64;
    case kMachineX86_64:
        return QVMachineArchitecture::x86_64;
    case kMachineARM:
        if (isThirtyTwoBit)
            *isThirtyTwoBit = true;
        return QVMachineArchitecture::arm64;
    case kMachineAArch64:
        return QVMachineArchitecture::arm64;
    default:
        return QVMachineArchitecture::unknown;
    }
}

bool QVBundleSupportsSystemArchitecture(const QString &bundlePath)
{
    const QString executable = QVBundleExecutablePath(bundlePath);
    if (executable.isEmpty())
        return true;
    const QVMachineArchitecture program = QVExecutableArchitecture(executable);
    const QVMachineArchitecture machine = QVCurrentMachineArchitecture();
    if (program == QVMachineArchitecture::unknown || machine == QVMachineArchitecture::unknown)
        return true;
    return program == machine;
}

bool QVBundleRequiresIPhoneOS(const QString &bundlePath)
{
    const QVariant value = infoDictionary(bundlePath).value(QStringLiteral("LSRequiresIPhoneOS"));
    return isScalarValue(value) && scalarBoolValue(value);
}

} // namespace zinnor
