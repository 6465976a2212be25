/*
 * Runs one Qt test that registers an SQLite file as a data source with the ODBC driver manager,
 * then drives the connection properties dialog and the main window with it. The dialog gets only a
 * provider, must switch to the ODBC kind and list the data source with its driver. Choosing the
 * data source builds the string that the dialog's test button checks and that then opens a browser
 * window. The recording interaction must stay empty throughout, so any message shown fails the
 * test.
 */
#include "app/tmainform.h"
#include "odbctestconfig.h"
#include "recordinginteraction.h"
#include "schema/ui/tconnpropertiesform.h"
#include "sqlitetestdatabase.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"
#include "windowtesthelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace skm;
using test::Child;
using test::TopLevelTexts;

// A data source of the driver manager, picked in the properties dialog and browsed.
class TMDIChildOdbcTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the test slot, so the ODBC configuration exists before a data source is
    // added to it.
    void initTestCase() { test::InstallOdbcTestConfig(); }

    void dataSourceFromTheDriverManagerIsPickedTestedAndBrowsed() {
        test::SqliteTestDatabase db(
            QStringLiteral("CREATE TABLE lager (nr INTEGER, ort VARCHAR(30));"));
        // Registers the database file under the data source name with the SQLite3 driver; that
        // driver name comes back below as the combo item's tooltip.
        test::AddOdbcDataSource(QStringLiteral("skm_lager"), QStringLiteral("SQLite3"),
                                {{QStringLiteral("Database"), db.path()}});
        test::RecordingInteraction interaction;
        TConnPropertiesForm form(interaction);
        // Only the provider is given, so the chosen kind and the data source list come from it
        // alone.
        form.SetConnectionString(QStringLiteral("Provider=MSDASQL"));
        QCOMPARE(form.comboProvider->currentIndex(), int(ConnectionKind::Odbc));
        const int item = form.comboDsn->findText(QStringLiteral("skm_lager"));
        QVERIFY(item >= 0);
        QCOMPARE(form.comboDsn->itemData(item, Qt::ToolTipRole).toString(),
                 QStringLiteral("SQLite3"));
        form.comboDsn->setCurrentIndex(item);
        const QString text = form.BuiltConnectionString();
        // The built string holds just the provider and the chosen data source name.
        QCOMPARE(text, QStringLiteral("Provider=MSDASQL;Data Source=skm_lager"));
        form.cmdTest->click();
        QVERIFY2(form.lblTestResult->property("success").toBool(),
                 qPrintable(form.lblTestResult->text()));

        TMainForm mainForm({QStringLiteral("skemora")}, QStringLiteral("/usr/bin/skemora"));
        auto recorder = std::make_shared<test::RecordingInteraction>();
        mainForm.SetInteraction(recorder);
        mainForm.show();
        TMDIChild* window = OpenConnectionWindow(mainForm, text, true);
        QVERIFY(window);
        // The caption shows the data source name upper-cased, though it was registered in lower
        // case.
        QCOMPARE(window->Caption(), QStringLiteral("ODBC (MSDASQL); DSN:SKM_LAGER"));
        QTreeWidgetItem* tables = mainForm.DataBaseTree->topLevelItem(0)->child(0);
        QTreeWidgetItem* lager = Child(tables, QStringLiteral("lager"));
        QVERIFY(lager);
        mainForm.DataBaseTree->setCurrentItem(lager);
        QCOMPARE(TopLevelTexts(window->EntryTree), QStringList{QStringLiteral("Felder")});
        QVERIFY(Child(window->EntryTree->topLevelItem(0), QStringLiteral("ort")));
        // No step along the way may have raised a message.
        QVERIFY(recorder->Requests().isEmpty());
    }
};

QTEST_MAIN(TMDIChildOdbcTest)
#include "tmdichild_odbc_test.moc"
