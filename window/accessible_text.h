// What a screen reader reads of the window's text boxes (the capacity box,
// the load box and the log): the program's own accessible text, which
// answers every boundary at every offset and never loops.
//
// Qt 6.4's own text interface of a line edit loops for good when it is
// asked for the word or the sentence at the end of the text (its search
// for the item's end goes on while QTextBoundaryFinder::toNextBoundary()
// answers -1 from the end), and it gives every offset a text-attribute run
// of no length, which Orca takes for a run that stops before the last
// character.  Its interface of a text edit often answers the item at an
// offset for the item after or before it (the line after any place in the
// first line is the first line again).  Here each box's text is cut into
// items once, by Unicode's rules, and every answer is one of those items.
#pragma once

#include <QAccessible>

class QObject;
class QString;

namespace zorvadin {

// Makes the program's text boxes answer a screen reader through their own
// accessible text: every QLineEdit and QPlainTextEdit of the program whose
// interface is asked for from now on.  Everything else a screen reader reads
// of them (name, role, states, value, actions) is what Qt's own interface
// says.  Safe to call more than once.
void installAccessibleText();

// The factory installed: the program's interface for a line edit or a plain
// text edit, none for anything else.
QAccessibleInterface* accessibleTextFactory(const QString& className, QObject* object);

}  // namespace zorvadin
