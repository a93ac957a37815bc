#include "support/PrintClients.h"

#include <cups/cups.h>
#include <iterator>

namespace testsupport {

namespace {

// The client settings that could lead libcups elsewhere: its server, the user's own default
// destination (LPDEST, PRINTER, ~/.cups/lpoptions under HOME), the machine's settings folder.
const char* const kClientVariables[] = {"CUPS_SERVER", "HOME", "LPDEST", "PRINTER", "CUPS_SERVERROOT"};

}  // namespace

PrintClients::PrintClients(const QString& address, const QString& home) {
    for (const char* name : kClientVariables)
        saved_ << (qEnvironmentVariableIsSet(name) ? QString::fromLocal8Bit(qgetenv(name)) : QString());
    qputenv("HOME", home.toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    if (address.isEmpty()) {
        qunsetenv("CUPS_SERVER");
        qputenv("CUPS_SERVERROOT", home.toLocal8Bit());
    } else {
        qputenv("CUPS_SERVER", address.toLocal8Bit());
    }
    // libcups keeps the server it first looked up; this one wins from now on.
    cupsSetServer(address.isEmpty() ? nullptr : address.toLocal8Bit().constData());
}

PrintClients::~PrintClients() {
    for (size_t i = 0; i < std::size(kClientVariables); ++i) {
        if (saved_[qsizetype(i)].isNull())
            qunsetenv(kClientVariables[i]);
        else
            qputenv(kClientVariables[i], saved_[qsizetype(i)].toLocal8Bit());
    }
    cupsSetServer(nullptr);
}

}  // namespace testsupport
