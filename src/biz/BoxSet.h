#pragma once
// The layout boxes of the equipment register: a box is the set of fields a free-form input layout
// shows. A catalog node gets its own box when it is made, holding the table's system fields, and
// the box goes with the node.

#include "QuerySet.h"

class TBoxSet : public TQuerySet
{
    Q_OBJECT
public:
    explicit TBoxSet(QObject *parent = nullptr)
        : TQuerySet(parent)
    {
    }

    // A new box for the table (catalog boxes take ids from 101 up) with one row per system field
    // of the table at the starting positions. Joins an open transaction, else runs in its own.
    // Returns the new box id; throws when a row was not written (nothing is kept then).
    static int CreateBox(int tabId);
    // Removes the box and its fields; false when there was no such box. Joins an open
    // transaction, else runs in its own.
    static bool DeleteBox(int boxId);
};
