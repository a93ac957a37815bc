/*
 * Works on a name list whose element 0 holds the count as text and elements 1 to count hold the
 * names, ordered by their ANSI-encoded bytes. A new name is checked in a fixed order: letters the
 * encoding cannot carry, forbidden file keys, then an existing name with the same FileKey.
 * insertSorted() and removeAt() keep element 0 in step and drop any elements past the count.
 */
#include "menu/UserList.h"

#include "core/Catalogue.h"
#include "core/Users.h"
#include "platform/Ansi.h"
#include "platform/Lang.h"

namespace userlist {

namespace {

// The installation's own files, no key at all (a settings file ".DAT"), the name used when
// names are off, and a key that is AY or UH only as long as the A-pronunciation setting stays.
bool notPermitted(const QString& name) {
    const QString key = FileKey(name);
    return IsInstallationFileKey(key) || key == QStringLiteral("UNKNOWN") || FileKeyFollowsA(name);
}

// Collects each character that changes when encoded and decoded again, once each, in order of
// first appearance.
QString unstorableLetters(const QString& name) {
    QString out;
    for (QChar c : name)
        if (ansi::decode(ansi::encode(QString(c))) != QString(c) && !out.contains(c))
            out += c;
    return out;
}

}  // namespace

// Reads the count from element 0 and clamps it to 0 to size - 1. For example, {"5", "ANN", "TOM"}
// gives 2, and an empty list gives 0.
int countOf(const QStringList& names) {
    if (names.isEmpty())
        return 0;
    const int n = int(lang::Val(names.at(0)));
    // Never more than the list holds.
    return n < 0 ? 0 : (n > names.size() - 1 ? int(names.size() - 1) : n);
}

Check checkNewName(const QStringList& names, const QString& name) {
    const QString letters = unstorableLetters(name);
    if (!letters.isEmpty())
        return {Refusal::CannotStore, QString(), letters};
    if (notPermitted(name))
        return {Refusal::NotPermitted, QString(), QString()};
    const QString key = FileKey(name);
    const int count = countOf(names);
    for (int i = 1; i <= count; ++i) {
        if (FileKey(names.at(i)) != key)
            continue;
        // A clash on the same FileKey is Exists when the names match after trimming and
        // upper-casing, and Muddled when they differ in other ways. Only the first clashing name
        // is reported.
        const bool same = lang::UCase(lang::Trim(name)) == lang::UCase(lang::Trim(names.at(i)));
        return {same ? Refusal::Exists : Refusal::Muddled, names.at(i), QString()};
    }
    return {};
}

QStringList namesToRemove(const QStringList& names) {
    QStringList out;
    const int count = countOf(names);
    // Only the exact spelling "Teacher" is kept out of the list, even when its key is not
    // permitted.
    for (int i = 1; i <= count; ++i)
        if (names.at(i) != QStringLiteral("Teacher") && notPermitted(names.at(i)))
            out << names.at(i);
    return out;
}

bool keyInUse(const QStringList& names, const QString& key) {
    const int count = countOf(names);
    for (int i = 1; i <= count; ++i)
        if (FileKey(names.at(i)) == key)
            return true;
    return false;
}

// An empty list first gets a count slot, and elements past the count are dropped. An insertion
// sort then shifts names with larger encoded bytes up one place. Because the comparison is strict,
// a name with equal bytes goes after the existing ones. For example, inserting BEN into {"2",
// "ANN", "TOM"} gives {"3", "ANN", "BEN", "TOM"}.
void insertSorted(QStringList& names, const QString& name) {
    if (names.isEmpty())
        names << QString();
    const int count = countOf(names);
    while (names.size() > count + 1)
        names.removeLast();
    names[0] = lang::Str(count + 1);
    names << QString();
    int j = count;
    const QByteArray stored = ansi::encode(name);
    while (j >= 1 && ansi::encode(names.at(j)) > stored) {
        names[j + 1] = names.at(j);
        --j;
    }
    names[j + 1] = name;
}

// An index outside 1 to count changes nothing. After the removal, the list is cut to count
// elements, which is the new count plus the count slot.
void removeAt(QStringList& names, int idx) {
    const int count = countOf(names);
    if (idx < 1 || idx > count)
        return;
    names[0] = lang::Str(count - 1);
    names.removeAt(idx);
    while (names.size() > count)
        names.removeLast();
}

}  // namespace userlist
