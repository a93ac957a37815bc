#pragma once
// While it lives, libcups in this process and the tools it runs talk to one print server and to
// nothing of the machine's or the user's own: CUPS_SERVER names the server, HOME is a folder of
// the test's (no ~/.cups/lpoptions), LPDEST and PRINTER are unset. With no server named, they
// look for the machine's own as on a machine where nothing names one: no CUPS_SERVER, and the
// settings folder (CUPS_SERVERROOT) empty. Its end puts back what was there.
#include <QString>
#include <QStringList>

namespace testsupport {

class PrintClients {
public:
    // address as CUPS_SERVER takes it: a socket's path, or host:port; or empty.
    PrintClients(const QString& address, const QString& home);
    ~PrintClients();
    PrintClients(const PrintClients&) = delete;
    PrintClients& operator=(const PrintClients&) = delete;

private:
    QStringList saved_;
};

}  // namespace testsupport
