#pragma once
// The numbered catalogue of the standard French messages (1 to 38) shown when
// a file operation fails, an integrity rule refuses a change, a key would be
// duplicated, a value is out of bounds, a delete must be confirmed or a form
// is cancelled. The same catalogue serves the three programs.
//
// Composing a message is pure (composeMessage); STANDARDWARNING takes the
// error to report, shows the box and ends the program where the message
// says so.
#include "runtime/msgbox.h"

#include <QString>
#include <functional>

namespace common {

// An error of the file layer: the platform's code and message, and for the
// codes the driver describes itself (90, 100) the driver's code and message.
struct ErrorState {
    int code = 0;
    QString text;
    int fileCode = 0;
    QString fileText;
};

// The file layer's last error, as the storage layer reports it. Until a
// provider is registered the last error is "no error" (code 0).
using ErrorProvider = std::function<ErrorState()>;
void setErrorProvider(ErrorProvider provider);
ErrorState lastFileError();

// The pending error (SAVEERRORCODE, SAVEERROR, SAVEFILEERRORCODE,
// SAVEFILEERROR): one for the whole program. The integrity procedures save
// the error that made them undo a transaction, so that the next message
// shows it rather than the error of the undo. Code 0: nothing pending.
// Every STANDARDWARNING call reads and clears it, whatever its number.
void saveError(const ErrorState &error);
// saveError(lastFileError()): what the integrity procedures do before an undo.
void saveLastFileError();
ErrorState savedError();
void clearSavedError();

// The error a message reports: the pending one when there is one, else the
// file layer's last error. Clears the pending error.
ErrorState takeErrorToReport();

// The error text inserted in the messages: message (cut of trailing blanks),
// " (", code, ")"; for codes 90 and 100 the driver's message and code. At
// most 150 characters.
QString errorText(const ErrorState &error);

// What follows the box.
enum class Ending {
    Never,  // the button pressed is returned
    Always, // the program ends once the box is closed
    OnNo,   // the answer No ends the program
};

struct Message {
    QString title;
    QString text; // '|' breaks the line when shown
    rt::msg::Icon icon = rt::msg::Icon::Exclamation;
    int buttons = rt::msg::Ok;
    int defaultButton = rt::msg::Ok;
    Ending ending = Ending::Never;
    QString stopText; // shown by the stop when the program ends

    // True when the program ends after the box was answered with answer.
    bool endsProgram(int answer) const;
    rt::msg::Box box() const;
};

// Message number (1 to 38) with its two texts and the error to report
// → everything shown. Texts are inserted cut of their trailing blanks.
Message composeMessage(int number, const QString &text1, const QString &text2,
                       const ErrorState &error);

// Shows catalogue message number with up to two texts and returns the button
// pressed (OK 1, Yes 2, No 4, Retry 16, Cancel 64). Messages 1, 3, 4, 5 and
// 22, and message 2 answered No, do not return: they stop the program.
int STANDARDWARNING(int number, const QString &text1 = {}, const QString &text2 = {});

} // namespace common
