// Entry point of the launcher.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zinnor"));
    QApplication::setApplicationVersion(QStringLiteral(ZINNOR_VERSION));

    const QString supportFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zinnor");
    std::printf("Zinnor %s\nsupport folder: %s\n", ZINNOR_VERSION, qPrintable(QDir::toNativeSeparators(supportFolder)));
    return 0;
}
