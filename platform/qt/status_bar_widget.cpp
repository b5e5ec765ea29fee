// The status bar: a strip of sunken panes along the bottom, each with one line
// of text. Drawn by hand so that it is exactly as tall as the game allows.
#include "platform/font_faces.h"
#include "platform/qt/qt_backend.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace plat::qt {

StatusBarWidget::StatusBarWidget(int width, int height, QWidget* parent) : QWidget(parent) {
    setObjectName("statusBar");
    setFixedSize(width, height);
    QFont font(QString::fromStdString(ResolveFace("ＭＳ Ｐゴシック")));
    font.setPixelSize(std::max(10, height - 7));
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

void StatusBarWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));
    int left = 0;
    for (std::size_t i = 0; i < edges_.size(); ++i) {
        int right = edges_[i] < 0 ? width() : std::min(edges_[i], width());
        QRect pane(left, 2, right - left - 2, height() - 3);
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawLine(pane.topLeft(), pane.topRight());
        painter.drawLine(pane.topLeft(), pane.bottomLeft());
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(pane.bottomLeft(), pane.bottomRight());
        painter.drawLine(pane.topRight(), pane.bottomRight());
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(pane.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
        left = right;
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
