/*
 * Tests where the window placement file lives and that a placement written by WriteWindowPlacement
 * reads back the same. The fixture saves XDG_CONFIG_HOME in SetUp and restores or unsets it in
 * TearDown, so that tests changing it leave no trace. A missing or foreign file reads as an empty
 * placement with width 0.
 */
#include "app/windowplacement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace skm {
namespace {

class WindowPlacementTest : public testing::Test {
protected:
    // Whether the variable was set at all is kept apart from its value, so TearDown can unset it
    // instead of leaving it set to empty.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        if (m_hadPrevious)
            qputenv("XDG_CONFIG_HOME", m_previous);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

TEST_F(WindowPlacementTest, FileLiesInTheUsersConfigFolder) {
    qputenv("XDG_CONFIG_HOME", m_folder.path().toUtf8());
    EXPECT_EQ(WindowPlacementFile(), m_folder.path() + QStringLiteral("/skemora/Fenster.ini"));
    // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config under the home
    // folder.
    qputenv("XDG_CONFIG_HOME", "relativ");
    EXPECT_TRUE(WindowPlacementFile().endsWith(QStringLiteral("/.config/skemora/Fenster.ini")));
    EXPECT_FALSE(WindowPlacementFile().startsWith(QStringLiteral("relativ")));
}

TEST_F(WindowPlacementTest, WrittenPlacementIsReadBack) {
    // The folders under `neu` do not exist yet, so the write must create them.
    const QString path = m_folder.filePath(QStringLiteral("neu/skemora/Fenster.ini"));
    EXPECT_TRUE(ReadWindowPlacement(path).geometry.isEmpty()); // no file yet: first start
    EXPECT_EQ(ReadWindowPlacement(path).sideBarWidth, 0);

    // The explicit length keeps all ten bytes, including the embedded zero byte, which a plain
    // C-string constructor would cut off.
    const WindowPlacement written{QByteArray("\x01\xd9\xd0\xcb\x00\x03=;[]", 10), 412};
    ASSERT_TRUE(WriteWindowPlacement(path, written));
    const WindowPlacement read = ReadWindowPlacement(path);
    EXPECT_EQ(read.geometry, written.geometry);
    EXPECT_EQ(read.sideBarWidth, 412);
}

TEST_F(WindowPlacementTest, ForeignValuesGiveAnEmptyPlacement) {
    const QString path = m_folder.filePath(QStringLiteral("Fenster.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A negative side bar width is rejected and reads as 0. With no geometry key, the geometry
    // stays empty.
    file.write("[Hauptfenster]\nSeitenleiste=-5\n");
    file.close();
    EXPECT_EQ(ReadWindowPlacement(path).sideBarWidth, 0);
    EXPECT_TRUE(ReadWindowPlacement(path).geometry.isEmpty());
}

} // namespace
} // namespace skm
