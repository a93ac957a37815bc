#pragma once
// The session the tracking log records: its heading, the minutes between two clock readings,
// the entry the frame window writes at the end, and the retries when the log cannot be written.
#include <QString>
#include <functional>

// The steady clock's reading (seconds) at which a session or an activity starts or ends.
// Durations go by it, never by the time of day, which may be set back or jump an hour.
double SessionClock();

// The minutes from start to finish (SessionClock readings) as text: "12 mins", or with
// longForm 1 "12 minutes"; "1 min" / "1 minute". A started minute counts once 10 s of it have
// passed.
QString FormatMinutes(double start, double finish, int longForm);

// One line of gActivityLog as an activity writes it when its window closes: the field (the
// activity's name and the book title) padded or cut to 46 characters, the short minutes right
// in a three-digit column, CR LF.
QString ActivityLine(const QString& field, double start, double finish);

// gSessionText = the start time of day ("9:05 am, 3 March 2010") and ".  "; gSessionStart =
// SessionClock(); gActivityLog empty.
void StartSession();

// The entry the log gets: gSessionText, CR LF, then the activity lines when there are any.
QString SessionEntry();

// When a session was started and TrackingOn is 1: appends "Session time: ..." to gSessionText
// and writes the entry into LOG.DAT, trying six times with short random pauses, then asking
// whether to try again. A log too full for the entry is not tried again: the teacher is told
// that this session was not recorded. Neither box is shown while the program is being ended
// from outside (a termination signal, the display gone). Returns true when the entry was
// written.
bool WriteSessionToLog();

// An activity under way in an open window, and how it adds its line to gActivityLog when it ends.
// The window's unload calls end(); so does WriteSessionBeforeWindows() for every activity still
// open. Either way the line is added once, and no window is touched.
class OpenActivity {
public:
    explicit OpenActivity(std::function<void()> addLine);
    ~OpenActivity();
    OpenActivity(const OpenActivity&) = delete;
    OpenActivity& operator=(const OpenActivity&) = delete;

    void end();

private:
    std::function<void()> addLine_;
};

// The display has gone, and any window call may end the process: the session goes to the log
// now, with the lines of the activities still open (the latest first, as the frame unloads
// them), and no box is shown. The unloads that follow add and write nothing more.
void WriteSessionBeforeWindows();
