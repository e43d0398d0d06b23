// A text field in a window of its own, for the tests of the paste and copy
// keys: started with an optional text, which it shows selected; prints
// "ready" once its field has the keyboard focus and "text:<text>" whenever
// the text changes (a line feed written as \n), and quits at the end of its
// standard input.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace zinnor {

namespace {

void say(const QString &line)
{
    QString escaped = line;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::fputs(escaped.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Paste target"));
    field.resize(400, 40);
    if (argc > 1)
        field.setText(QString::fromUtf8(argv[1]));
    QObject::connect(&field, &QLineEdit::textChanged, [](const QString &text) { say(QStringLiteral("text:") + text); });

    field.show();
    field.activateWindow();
    field.setFocus();
    field.selectAll();
    bool announced = false;
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!announced && field.isActiveWindow() && field.hasFocus()) {
            announced = true;
            ready.stop();
            say(QStringLiteral("ready"));
        } else {
            field.activateWindow();
        }
    });
    ready.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
