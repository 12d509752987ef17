#pragma once
// Start of a program of the suite: the application object, the program folder
// (the current folder), the data folders created on first start.
#include <QApplication>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace rt::app {

// Qt's own texts (the buttons of its message boxes, the file, print and
// colour dialogs) in French: Qt's French catalogues, from Qt's translation
// folder or a "translations" folder beside the program. False when none was
// found (the texts stay in English). Every program calls it at start, before
// its first window.
bool loadTranslations();

// The letters a dead key, the compose key or an input method composes land
// after the keys typed before them, in every field: a key the window system
// has handed over and Qt still holds is delivered before the letter, and
// the letter goes where those keys left the focus (a Tab among them: the
// next field). Every program calls it once its application object is made.
void keepComposedLettersInOrder();

// Creates the missing data folders at start. A folder that cannot be made
// (a file of its name in its place, say) is told in a box naming it and the
// system's reason: without "Fichiers", which holds the data files, the
// program cannot run, and this is false once the box is answered; without
// any other the box says what will not work, and the program goes on.
// `toldBefore`: the folders the program that started this one already told
// its user of (dataFoldersToldBefore), left out of the box: one cause is
// told once.
bool prepareDataFolders(const QStringList &toldBefore = {});

// A data folder a task needs, made when it can be. Nothing when it is
// there; when it cannot be made, an empty text if the start's box already
// named it (the user was told once), else a text in the words of that box:
// the folder, why, and what the task does not do without it.
std::optional<QString> missingDataFolder(const QString &folder);

// The arguments a program hands to a program of the suite it starts, naming
// the data folders that cannot be made whose failure its user was told of
// (by its start's box, or by a text of missingDataFolder since); none when
// there are none. The program started reads them back with
// dataFoldersToldBefore() and its start's box leaves those folders out.
QStringList toldDataFoldersArguments();
QStringList dataFoldersToldBefore(const QStringList &arguments);

// Runs a program: makes the QApplication, creates the data folders (ends
// with code 1 when it cannot run without one; those its command line names
// as told by the program that started it are not told again), calls
// start() to show the first window, then runs the event loop. When the
// environment variable ZK_AUTOCLOSE is set the loop ends as soon as it has
// run once (used by the start-up smoke tests).
int run(int argc, char **argv, const QString &applicationName,
        const std::function<void()> &start);

// The state a program keeps while its event loop runs (its window contexts,
// its single-instance lock): ended after the loop, before the application
// object.
class Session {
public:
    virtual ~Session() = default;
};

// As run(), for a program with state: start() returns it, or null when the
// program ends before its loop (a second instance refused); the exit code is
// then 1. The loop ends when the program calls QApplication::exit().
int runProgram(int argc, char **argv, const QString &applicationName,
               const std::function<std::unique_ptr<Session>()> &start);

} // namespace rt::app
