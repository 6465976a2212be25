#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The editing rules of the exclusion dialog: an ordered list of prefixes and a current entry
// (none at first). Empty entries cannot be created; duplicates can.
class ExclusionListEditor {
public:
    const QStringList& entries() const { return m_entries; }
    // -1 when there is no current entry.
    int current() const { return m_current; }

    // Appends a non-empty text and makes it the current entry; returns its index or -1.
    int add(const QString& text);
    // An entry was selected or lost its selection: it becomes the current entry and its text
    // is returned for the edit field.
    QString selectionChanged(int index);
    // Replaces the current entry's text with a non-empty text; returns the changed index or -1.
    int change(const QString& text);
    // Removes the current entry; afterwards there is none. Returns the removed index or -1.
    int remove();

private:
    QStringList m_entries;
    int m_current = -1;
};

} // namespace skm
