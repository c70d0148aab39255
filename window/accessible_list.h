// What a screen reader reads of the window's two lists (the pile and the
// cart): the program's own accessible interface, which gives each list the
// label standing over it (the label whose buddy the list is), as Qt gives
// every other widget its label.
//
// Qt 6.4's own interface of a list view tells no relation at all, so Orca,
// which writes a list on the braille display by its label, never by its
// name, shows "списък" alone where the pupil needs "Кариера".  Everything
// else is what Qt's own interface says of a list: its role, name,
// description and states, its rows as its children in order (role, name,
// states, place on the screen, the toggle action), the rows and columns of a
// one-column table, and the same child numbers, the rows', in the focus and
// selection events the list sends.
#pragma once

#include <QAccessible>

class QObject;
class QString;

namespace zorvadin {

// Makes the program's lists answer a screen reader through their own
// interface: every QListWidget of the program whose interface is asked for
// from now on.  On Windows the lists keep Qt's own interface, the one UI
// Automation reads there.  Safe to call more than once.
void installAccessibleLists();

// The factory installed: the program's interface for a list widget, off
// Windows; none for anything else.
QAccessibleInterface* accessibleListFactory(const QString& className, QObject* object);

}  // namespace zorvadin
