/*
 * Keeps the entry list and one current index in step: add and a valid selection set the index,
 * change writes through it, and remove clears it.
 */
#include "compare/exclusionlisteditor.h"

namespace skm {

int ExclusionListEditor::add(const QString& text) {
    if (text.isEmpty())
        return -1;
    m_entries.append(text);
    m_current = static_cast<int>(m_entries.size()) - 1;
    return m_current;
}

QString ExclusionListEditor::selectionChanged(int index) {
    // An index outside the list, such as -1, leaves the current entry unchanged and returns an
    // empty text.
    if (index < 0 || index >= m_entries.size())
        return {};
    m_current = index;
    return m_entries.at(index);
}

int ExclusionListEditor::change(const QString& text) {
    if (text.isEmpty() || m_current < 0)
        return -1;
    m_entries[m_current] = text;
    return m_current;
}

int ExclusionListEditor::remove() {
    if (m_current < 0)
        return -1;
    const int removed = m_current;
    m_entries.removeAt(removed);
    m_current = -1;
    return removed;
}

} // namespace skm
