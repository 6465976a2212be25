#pragma once

#include "schema/connectiondescription.h"

#include <QFrame>

class QLabel;

namespace skm {

// The connection information bar of a compare window ("Verbindungsinormationen"): type text,
// info caption and info text of both connections. Its close button only hides it.
class ConnInfoBar final : public QFrame {
    Q_OBJECT
public:
    explicit ConnInfoBar(QWidget* parent = nullptr);

    void ShowDescriptions(const ConnectionDescription& connection1,
                          const ConnectionDescription& connection2);
    // The two info texts end 30 pixels short of the bar's right edge, also after resizing.
    void FitConnectionInfo();

    QLabel* lblConn1Typ = nullptr;
    QLabel* lblConn1DataSourcelbl = nullptr;
    QLabel* lblConn1DataSource = nullptr;
    QLabel* lblConn2Typ = nullptr;
    QLabel* lblConn2DataSourcelbl = nullptr;
    QLabel* lblConn2DataSource = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnInfoCloseQuery();
    void AddConnectionLabels(int number, int top, QLabel*& typ, QLabel*& infoCaption,
                             QLabel*& infoText);
    void placeDataSourceLabels();

    QWidget* m_client;
    // Distance of the info texts' right end from the bar's right edge.
    int m_rightMargin;
};

} // namespace skm
