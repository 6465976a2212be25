/*
 * Builds a compare window's connection bar: a title row with a close button above a fixed-height
 * client area holding one block of labels per connection, placed by absolute position.
 * ShowDescriptions fills each block's type, caption and info labels. The word-wrapped info labels
 * keep a width that placeDataSourceLabels recomputes from the bar's width and m_rightMargin on
 * every resize. The margin keeps the design layout's gap until FitConnectionInfo sets it to 30
 * pixels.
 */
#include "compare/ui/conninfobar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace skm {

namespace {

// Design size of the client area; with these values the first right margin is 676 - 237 - 394 = 45
// pixels.
constexpr int ClientWidth = 676;
constexpr int ClientHeight = 106;
constexpr int DataSourceLeft = 237;
constexpr int DataSourceWidth = 394;
constexpr int DataSourceHeight = 26;
constexpr int FittedRightMargin = 30;

QLabel* Label(QWidget* parent, const QString& name, const QString& caption, int x, int y,
              bool bold = false, bool underlined = false) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(bold);
    font.setUnderline(underlined);
    label->setFont(font);
    // Labels are placed by move, not by a layout, so adjustSize after setting the font is what
    // gives each label its size.
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* DataSourceLabel(QWidget* parent, const QString& name, int y) {
    QLabel* label = Label(parent, name, QString(), DataSourceLeft, y);
    // Wrapping info labels keep the width set here and by placeDataSourceLabels, instead of
    // following their text.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->resize(DataSourceWidth, DataSourceHeight);
    return label;
}

void SetText(QLabel* label, const QString& text) {
    label->setText(text);
    // Only non-wrapping labels are resized to their new text; wrapping labels keep their assigned
    // width.
    if (!label->wordWrap())
        label->adjustSize();
}

} // namespace

ConnInfoBar::ConnInfoBar(QWidget* parent)
    : QFrame(parent), m_client(new QWidget(this)),
      m_rightMargin(ClientWidth - DataSourceLeft - DataSourceWidth) {
    setObjectName(QStringLiteral("ConnInfo"));
    setFrameShape(QFrame::StyledPanel);
    // The font is set before any label exists, so each label's font in Label starts from this
    // 8-point size.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* title = new QLabel(QStringLiteral("Verbindungsinormationen"), this);
    title->setObjectName(QStringLiteral("ConnInfoCaption"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("ConnInfoClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setFixedSize(16, 16);
    connect(close, &QToolButton::clicked, this, &ConnInfoBar::ConnInfoCloseQuery);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(2, 0, 2, 0);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    // The client area gets a fixed height because its labels are placed by hand and give the
    // layout no size of their own.
    m_client->setFixedHeight(ClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addWidget(m_client);

    AddConnectionLabels(1, 0, lblConn1Typ, lblConn1DataSourcelbl, lblConn1DataSource);
    // The second block sits 50 pixels below the first.
    AddConnectionLabels(2, 50, lblConn2Typ, lblConn2DataSourcelbl, lblConn2DataSource);
}

// One block of the bar, `top` pixels down: heading, type, info caption and info text.
void ConnInfoBar::AddConnectionLabels(int number, int top, QLabel*& typ, QLabel*& infoCaption,
                                      QLabel*& infoText) {
    const QString n = QString::number(number);
    const auto name = [&n](const char* pattern) { return QString::fromLatin1(pattern).arg(n); };
    // Example: for number 2 the name is "lblConnection2" and the caption is "Verbindung 2".
    Label(m_client, name("lblConnection%1"), QStringLiteral("Verbindung ") + n, 0, top, true, true);
    // The second block's type caption has always been spelt "Typelbl".
    Label(m_client, name(number == 1 ? "lblConn%1Typlbl" : "lblConn%1Typelbl"),
          QStringLiteral("Verbindungstyp:"), 0, top + 15, true);
    typ = Label(m_client, name("lblConn%1Typ"), QString(), 2, top + 28);
    // The info caption sits at x 235 and its text at x 237 (DataSourceLeft), to the right of the
    // type column.
    infoCaption = Label(m_client, name("lblConn%1DataSourcelbl"), QStringLiteral("Server:"), 235,
                        top + 15, true);
    infoText = DataSourceLabel(m_client, name("lblConn%1DataSource"), top + 27);
}

void ConnInfoBar::ShowDescriptions(const ConnectionDescription& connection1,
                                   const ConnectionDescription& connection2) {
    SetText(lblConn1Typ, connection1.typeText);
    SetText(lblConn1DataSourcelbl, connection1.infoCaption);
    SetText(lblConn1DataSource, connection1.infoText);
    SetText(lblConn2Typ, connection2.typeText);
    SetText(lblConn2DataSourcelbl, connection2.infoCaption);
    SetText(lblConn2DataSource, connection2.infoText);
}

void ConnInfoBar::FitConnectionInfo() {
    // Example: a 700-pixel bar gives info labels 700 - 237 - 30 = 433 pixels wide, against 418
    // with the first 45-pixel margin.
    m_rightMargin = FittedRightMargin;
    placeDataSourceLabels();
}

void ConnInfoBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Without this the info labels would keep their old width after the bar changes size.
    placeDataSourceLabels();
}

void ConnInfoBar::placeDataSourceLabels() {
    // std::max keeps a bar narrower than 237 plus the margin from asking for a negative width.
    const int width = std::max(0, this->width() - DataSourceLeft - m_rightMargin);
    lblConn1DataSource->resize(width, DataSourceHeight);
    lblConn2DataSource->resize(width, DataSourceHeight);
}

void ConnInfoBar::ConnInfoCloseQuery() {
    hide();
}

} // namespace skm
