#include "filename.h"
#include "plainmessage.h"
#include "quarrowapplication.h"
#include "signalbridge.h"
#include "tquarrow_form1.h"

#include <exception>
#include <QStringList>

namespace {

// QCoreApplication::arguments() loses the bytes of names that are not UTF-8; decode argv
// ourselves (after QApplication took its own options out) so such files can be opened.
QStringList fileArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << quarrow::DecodeFileName(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    quarrow::QuarrowApplication app(argc, argv);
    try {
        quarrow::TQuarrow_Form1 form(fileArguments(argc, argv));
        quarrow::CloseOnTerminationSignal(form);
        form.show();
        app.exec();
    } catch (...) {
        quarrow::ShowExceptionBox(nullptr, std::current_exception());
    }
    return 0;
}
