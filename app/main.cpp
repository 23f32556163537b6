#include "plainmessage.h"
#include "quarrowapplication.h"
#include "signalbridge.h"
#include "tquarrow_form1.h"

#include <exception>

int main(int argc, char *argv[])
{
    quarrow::QuarrowApplication app(argc, argv);
    try {
        quarrow::TQuarrow_Form1 form(app.arguments().mid(1));
        quarrow::CloseOnTerminationSignal(form);
        form.show();
        app.exec();
    } catch (...) {
        quarrow::ShowExceptionBox(nullptr, std::current_exception());
    }
    return 0;
}
