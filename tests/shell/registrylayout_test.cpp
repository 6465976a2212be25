/*
 * Checks the registry-style key layout the association writes, using an in-memory key store whose
 * Dump lists each key and, after it, each value as key|name=data, with @ for the default value.
 * Every test drives RegisterAssociations and UnregisterAssociations on the same store and compares
 * the dump or single values. The cases cover a new extension, an extension of another type kept as
 * Old Value and restored, repeated registration, an extension taken meanwhile, comparison without
 * case, unusable old values, handler-dependent commands, types not owned and several lines sharing
 * one extension.
 */
#include "shell/memorykeystore.h"
#include "shell/programassociation.h"
#include "shell/tshellcommandinterface.h"
#include "support/gtestprinters.h"

#include <gtest/gtest.h>

namespace skm {
namespace {

const QString ProgramPath = QStringLiteral("/opt/skemora/skemora");

// The layout the program's association writes, below the extension key.
QStringList ProgramTypeKeys() {
    // In dump order, each key followed by its values. The Command value is the bare program path,
    // and DefaultIcon appends ,1 to that path.
    return {
        "SKM.File.1",
        "SKM.File.1|@=Skemora File",
        "SKM.File.1\\DefaultIcon",
        "SKM.File.1\\DefaultIcon|@=/opt/skemora/skemora,1",
        "SKM.File.1\\shell",
        "SKM.File.1\\shell\\Open",
        "SKM.File.1\\shell\\Open\\Command",
        "SKM.File.1\\shell\\Open\\Command|@=/opt/skemora/skemora",
        "SKM.File.1\\shell\\Open\\ddeexec",
        "SKM.File.1\\shell\\Open\\ddeexec|@=[Open \"%1\" \" \"]",
        "SKM.File.1\\shell\\Open\\ddeexec\\Application",
        "SKM.File.1\\shell\\Open\\ddeexec\\Application|@=skemora",
        "SKM.File.1\\shell\\Open\\ddeexec\\Topic",
        "SKM.File.1\\shell\\Open\\ddeexec\\Topic|@=ShellCommandInterface",
    };
}

// Takes the first list by value so it can be extended and returned, letting callers join an inline
// list with ProgramTypeKeys().
QStringList Joined(QStringList a, const QStringList& b) {
    a.append(b);
    return a;
}

class RegistryLayoutTest : public ::testing::Test {
protected:
    RegistryLayoutTest() {
        ConfigureProgramAssociations(shell);
        shell.OnCmdOpenFile = [](const QString&, const QString&) {};
    }
    void Register() { shell.RegisterAssociations(store, ProgramPath); }
    void Unregister() { shell.UnregisterAssociations(store); }
    // Stands for another program taking the extension: opens .skm, allowing it to be created, and
    // sets its default value to type.
    void GiveExtensionTo(const QString& type) {
        store.OpenKey(QStringLiteral(".skm"), true);
        store.WriteString(QStringLiteral(".skm"), QString(), type);
    }

    TShellCommandInterface shell;
    MemoryKeyStore store;
};

TEST_F(RegistryLayoutTest, NewExtensionIsCreatedAndDeletedAgain) {
    Register();
    // A new extension gets only its default value pointing at the type.
    EXPECT_EQ(store.Dump(), Joined({".skm", ".skm|@=SKM.File.1"}, ProgramTypeKeys()));
    Unregister();
    // Everything written is removed again, so the dump is empty.
    EXPECT_EQ(store.Dump(), QStringList());
}

TEST_F(RegistryLayoutTest, ExtensionOfAnotherTypeIsKeptAsOldValueAndRestored) {
    GiveExtensionTo(QStringLiteral("Other.Document"));
    // An unrelated subkey under the extension must survive both registering and unregistering.
    store.OpenKey(QStringLiteral(".skm\\OpenWithList"), true);
    Register();
    EXPECT_EQ(store.Dump(), Joined({".skm", ".skm|@=SKM.File.1", ".skm|Old Value=Other.Document",
                                    ".skm\\OpenWithList"},
                                   ProgramTypeKeys()));
    Unregister();
    // The foreign type comes back as the default value and Old Value is gone.
    EXPECT_EQ(store.Dump(), QStringList({".skm", ".skm|@=Other.Document", ".skm\\OpenWithList"}));
}

TEST_F(RegistryLayoutTest, RegisteringTwiceKeepsTheFirstOldValueAndRebuildsTheType) {
    GiveExtensionTo(QStringLiteral("Other.Document"));
    Register();
    store.OpenKey(QStringLiteral("SKM.File.1\\shell\\Edit"), true);
    // A stale key and value added between the calls must vanish, showing the type is rebuilt from
    // scratch.
    store.WriteString(QStringLiteral("SKM.File.1"), QStringLiteral("Stale"), QStringLiteral("x"));
    Register();
    // Old Value still holds Other.Document; the second call does not replace it with the program's
    // own type.
    EXPECT_EQ(store.Dump(), Joined({".skm", ".skm|@=SKM.File.1", ".skm|Old Value=Other.Document"},
                                   ProgramTypeKeys()));
}

TEST_F(RegistryLayoutTest, ExtensionTakenMeanwhileIsLeftAloneButTheTypeGoes) {
    Register();
    GiveExtensionTo(QStringLiteral("Later.Program"));
    Unregister();
    // The later owner stays, but the type's keys are removed.
    EXPECT_EQ(store.Dump(), QStringList({".skm", ".skm|@=Later.Program"}));
}

TEST_F(RegistryLayoutTest, ExtensionNameComparedWithoutCaseOnUnregistering) {
    Register();
    // Same name as the registered type apart from case, so unregistering treats the extension as
    // ours and deletes it.
    GiveExtensionTo(QStringLiteral("skm.file.1"));
    Unregister();
    EXPECT_EQ(store.Dump(), QStringList());
}

TEST_F(RegistryLayoutTest, OldValueOfAnotherValueTypeIsNotRestored) {
    Register();
    // A non-string Old Value is not brought back, so the whole extension is removed.
    store.WriteOtherValue(QStringLiteral(".skm"), QStringLiteral("Old Value"),
                          QStringLiteral("binary"));
    Unregister();
    EXPECT_EQ(store.Dump(), QStringList());
}

TEST_F(RegistryLayoutTest, EmptyPreviousTypeIsNotKept) {
    // An empty default value counts as no earlier type: nothing is kept, and the key is deleted on
    // unregistering.
    GiveExtensionTo(QString());
    Register();
    EXPECT_FALSE(store.ValueExists(QStringLiteral(".skm"), QStringLiteral("Old Value")));
    Unregister();
    EXPECT_FALSE(store.KeyExists(QStringLiteral(".skm")));
}

// Print appears only because its handler is assigned. Its ddeexec has no argument beyond %1, and
// its Command appends BlankStartOption after the path. New has no handler and gets no key.
TEST_F(RegistryLayoutTest, AssignedHandlersAddTheirCommandsWithEmptyArguments) {
    shell.OnCmdPrintFile = [](const QString&, const QString&) {};
    shell.BlankStartOption = QStringLiteral("/dde");
    Register();
    EXPECT_EQ(store.ReadString(QStringLiteral("SKM.File.1\\shell\\Print\\ddeexec"), QString()),
              QStringLiteral("[Print \"%1\"]"));
    EXPECT_EQ(store.ReadString(QStringLiteral("SKM.File.1\\shell\\Print\\Command"), QString()),
              QStringLiteral("/opt/skemora/skemora /dde"));
    // Open keeps the argument of its definition.
    EXPECT_EQ(store.ReadString(QStringLiteral("SKM.File.1\\shell\\Open\\ddeexec"), QString()),
              QStringLiteral("[Open \"%1\" \" \"]"));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("SKM.File.1\\shell\\New")));
}

TEST_F(RegistryLayoutTest, TypeNotOwnedIsNeitherCreatedNorDeleted) {
    // owns=false: the first Register writes only the extension's default value and creates no keys
    // for the type.
    shell.FileAssociations = {QStringLiteral("name=Shared.Type,exts=sht,owns=false,cmds=Open")};
    Register();
    EXPECT_EQ(store.Dump(), QStringList({".sht", ".sht|@=Shared.Type"}));

    // Once the type key exists, the second Register fills in the Open commands under it.
    store.OpenKey(QStringLiteral("Shared.Type\\shell\\Edit"), true);
    Register();
    EXPECT_TRUE(store.KeyExists(QStringLiteral("Shared.Type\\shell\\Open\\ddeexec\\Topic")));
    Unregister();
    // Unregistering removes the extension and the Open commands, but the type key, its shell key
    // and the foreign Edit key stay.
    EXPECT_EQ(store.Dump(),
              QStringList({"Shared.Type", "Shared.Type\\shell", "Shared.Type\\shell\\Edit"}));
}

TEST_F(RegistryLayoutTest, EveryLineFromTheLastToTheFirst) {
    // The quoted form parses to the name B.1. Lines are handled last to first, so B.1 takes .x
    // first and A.1 then takes it, keeping B.1 as Old Value.
    shell.FileAssociations = {QStringLiteral("name=A.1,exts=x"),
                              QStringLiteral("\"name=B.1\",exts=x")};
    Register();
    // The first line is written last, so it holds the extension; B.1 is its old value.
    EXPECT_EQ(store.ReadString(QStringLiteral(".x"), QString()), QStringLiteral("A.1"));
    EXPECT_EQ(store.ReadString(QStringLiteral(".x"), QStringLiteral("Old Value")),
              QStringLiteral("B.1"));
    // Without a command and owned, a type gets Open without argument.
    EXPECT_EQ(store.ReadString(QStringLiteral("A.1\\shell\\Open\\ddeexec"), QString()),
              QStringLiteral("[Open \"%1\"]"));
    Unregister();
    // Unregistering brings B.1 back as the extension's value, yet deletes the keys of both types.
    EXPECT_EQ(store.ReadString(QStringLiteral(".x"), QString()), QStringLiteral("B.1"));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("A.1")));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("B.1")));
}

} // namespace
} // namespace skm
