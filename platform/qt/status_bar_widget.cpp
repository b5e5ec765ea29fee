// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar: a strip of sunken panes along the bottom, each with one line
// of text. Drawn by hand so that it is exactly as tall as the game allows.
#include "platform/font_faces.h"
#include "platform/qt/qt_backend.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace plat::qt {

namespace {
constexpr int TextInset = 3; // between a pane's border and its text
}

StatusBarWidget::StatusBarWidget(int width, int height, QWidget* parent) : QWidget(parent) {
    setObjectName("statusBar");
    setFixedSize(width, height);
    QFont font(QString::fromStdString(ResolveFace("ＭＳ Ｐゴシック")));
    // The widest texts ("のこり : 360 / 360", "経過時間 : 9999") fill the
    // narrow panes almost to the border at this size and spacing; their
    // translations are kept as short.
    font.setPixelSize(std::max(10, height - 8));
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    setFont(font);
}

void StatusBarWidget::SetPanes(const int* rightEdges, int panes) {
    edges_.assign(rightEdges, rightEdges + panes);
    texts_.assign(std::size_t(panes), QString());
    update();
}

void StatusBarWidget::SetText(int pane, const QString& text) {
    if (pane < 0 || pane >= int(texts_.size()) || texts_[pane] == text)
        return;
    texts_[pane] = text;
    update();
}

QString StatusBarWidget::Text(int pane) const {
    return pane >= 0 && pane < int(texts_.size()) ? texts_[std::size_t(pane)] : QString();
}

// Pane k runs from the right edge of pane k - 1 to its own, less a 2-pixel gap
// before the next pane; its sunken border takes one pixel each side.
static QRect PaneRect(const std::vector<int>& edges, int pane, int width, int height) {
    const int left = pane == 0 ? 0 : std::min(edges[std::size_t(pane) - 1], width);
    const int right =
        edges[std::size_t(pane)] < 0 ? width : std::min(edges[std::size_t(pane)], width);
    return QRect(left, 2, right - left - 2, height - 3);
}

QRect StatusBarWidget::TextArea(int pane) const {
    return PaneRect(edges_, pane, width(), height()).adjusted(TextInset, 0, -TextInset, 0);
}

void StatusBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        const QRect pane = PaneRect(edges_, int(i), width(), height());
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(pane.topLeft(), pane.topRight());
        painter.drawLine(pane.topLeft(), pane.bottomLeft());
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(pane.bottomLeft(), pane.bottomRight());
        painter.drawLine(pane.topRight(), pane.bottomRight());
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(TextArea(int(i)), Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
    }
}

void StatusBarWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A press that began on the bar and ends on the board is a release on the board.
    if (event->button() != Qt::LeftButton || !Window())
        return;
    BoardWidget* board = Window()->Board();
    board->DeliverRelease(board->mapFromGlobal(event->globalPosition().toPoint()));
}

} // namespace plat::qt

namespace plat {

void CreateStatusBar(const int* rightEdges, int panes) {
    if (qt::Window())
        qt::Window()->Status()->SetPanes(rightEdges, panes);
}

void SetStatusText(int pane, const std::string& text) {
    if (qt::Window())
        qt::Window()->Status()->SetText(pane, QString::fromStdString(text));
}

} // namespace plat
