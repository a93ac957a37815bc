/*
 * Converts a pipe-separated filter list into Qt's filter syntax, runs a modal QFileDialog for
 * opening or saving, and returns the chosen path with native separators, or nullopt on cancel.
 * fileDialogs() returns whatever setFileDialogs installed, otherwise one real instance held in a
 * function-local static. ScriptedFileDialogs::take records every request and answers from a queue
 * in order.
 */
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

// "Text files (*.TXT)|*.TXT" -> "Text files (*.TXT)": Qt wants the descriptions with their
// patterns in brackets, one per line.
QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Pieces pair as description then pattern, and an odd trailing piece is dropped. Example:
    // "All|*.*;*.bak" becomes "All (*.* *.bak)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString pattern = parts[i + 1];
        out << (description.contains(u'(') ? description
                                           : description + QStringLiteral(" (") + QString(pattern).replace(u';', u' ') + u')');
    }
    return out.join(QStringLiteral(";;"));
}

class RealFileDialogs : public FileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptOpen); }
    std::optional<QString> saveFileAs(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptSave); }

private:
    static std::optional<QString> run(const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(mode);
        // Open accepts only an existing file, while save also allows a new name.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setNameFilter(qtFilter(r.filter));
        // Folders are given with either separator; a missing folder leaves the dialog where Qt
        // starts it.
        const QString dir = QDir::fromNativeSeparators(QString(r.initDir).replace(u'\\', u'/'));
        if (!dir.isEmpty() && QDir(dir).exists())
            dialog.setDirectory(dir);
        if (!r.defaultExt.isEmpty())
            dialog.setDefaultSuffix(r.defaultExt);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        // When overwritePrompt is false, Qt asks no overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
        // A cancel or an empty selection both give nullopt.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    }
};

FileDialogs* current = nullptr;

}  // namespace

FileDialogs& realFileDialogs() {
    static RealFileDialogs real;
    return real;
}

// A null current falls back to the real dialogs, so setFileDialogs(nullptr) restores them.
FileDialogs& fileDialogs() { return current ? *current : realFileDialogs(); }

void setFileDialogs(FileDialogs* d) { current = d; }

std::optional<QString> ScriptedFileDialogs::take(bool save, const FileDialogRequest& request) {
    calls_.push_back({save, request});
    // An empty queue and a queued nullopt both answer as a cancel, and the call is recorded either
    // way.
    if (answers_.empty())
        return std::nullopt;
    const bool given = answers_.front().has_value();
    const QString path = given ? *answers_.front() : QString();
    answers_.pop_front();
    if (!given)
        return std::nullopt;
    return path;
}
