/*
 * Maps between the editor's fields and the string it starts from and returns. A string with the
 * exact prefix "FILE NAME=" selects the data-link file; any other string goes into the
 * connection-string field. The result rebuilds the reference and places a bare file name in
 * DataLinkFolder().
 */
#include "schema/connectioneditorstate.h"

#include "schema/datalink.h"

namespace skm {

namespace {

const QString kFileNamePrefix = QStringLiteral("FILE NAME=");
constexpr qsizetype kMaxFileNameLength = 260;

// The folder part of a path including its final "/", empty for a bare name.
QString FolderPart(const QString& path) {
    // Without "/", lastIndexOf gives -1, so left(0) is empty. "a/b.udl" gives "a/".
    return path.left(path.lastIndexOf(u'/') + 1);
}

} // namespace

ConnectionEditorState ConnectionEditorStateFor(const QString& initial) {
    ConnectionEditorState state;
    if (initial.startsWith(kFileNamePrefix)) {
        const QString fileName = initial.mid(kFileNamePrefix.size(), kMaxFileNameLength);
        const QString folder = FolderPart(fileName);
        state.dataLinkFile =
            folder == DataLinkFolder() + u'/' ? fileName.mid(folder.size()) : fileName;
    } else {
        state.connectionString = initial;
        state.useDataLinkFile = false;
    }
    return state;
}

QString ConnectionEditorResult(const ConnectionEditorState& state) {
    if (!state.useDataLinkFile)
        return state.connectionString;
    if (state.dataLinkFile.isEmpty())
        return QString();
    if (FolderPart(state.dataLinkFile).isEmpty())
        return kFileNamePrefix + DataLinkFolder() + u'/' + state.dataLinkFile;
    return kFileNamePrefix + state.dataLinkFile;
}

} // namespace skm
