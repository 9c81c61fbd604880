#include "My_Dialog.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QKeyEvent>

My_Dialog::My_Dialog(QWidget *parent) : QGraphicsView(parent), m_content(new QWidget)
{
    qRegisterMetaType<QDialog::DialogCode>("QDialog::DialogCode");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    auto *scene = new QGraphicsScene(this);
    scene->addWidget(m_content);
    setScene(scene);
}

int My_Dialog::showKeypad()
{
    show();
    return m_dialogCode;
}

void My_Dialog::acceptInput()
{
    m_dialogCode = QDialog::Accepted;
    emit sendDiaLogCodeForIos(QDialog::Accepted);
    hide();
}

void My_Dialog::cancelInput()
{
    m_dialogCode = QDialog::Rejected;
    emit sendDiaLogCodeForIos(QDialog::Rejected);
    hide();
}

void My_Dialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelInput();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void My_Dialog::fitSceneRect()
{
    const QRect r(0, 0, viewport()->width(), viewport()->height());
    const QRectF b = mapToScene(r).boundingRect();
    const int left = qRound(b.x());
    const int top = qRound(b.y());
    const int right = qRound(b.x() + b.width()) - 1;
    const int bottom = qRound(b.y() + b.height()) - 1;
    scene()->setSceneRect(0, 0, right - left + 1, bottom - top + 1);
}

void My_Dialog::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    fitSceneRect();
    const QRect r(0, 0, viewport()->width(), viewport()->height());
    m_content->setGeometry(r);
    m_content->setFixedSize(r.size());
}

void My_Dialog::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    // Only now is the scene active, so that the widget takes the focus
    // rather than just being remembered for it.
    if (m_keyboard && m_keyboard->isEnabled())
        m_keyboard->setFocus(event->reason());
}

void My_Dialog::showEvent(QShowEvent *event)
{
    fitSceneRect();
    const QRect r(0, 0, viewport()->width(), viewport()->height());
    const QRect screen = QApplication::desktop()->screenGeometry(-1);
    // Only the part on the primary screen holds keys.
    const QRect global =
        QRect(viewport()->mapToGlobal(r.topLeft()), viewport()->mapToGlobal(r.bottomRight())) & screen;
    const QRect local(viewport()->mapFromGlobal(global.topLeft()), viewport()->mapFromGlobal(global.bottomRight()));
    m_content->setGeometry(local);
    m_content->setFixedSize(local.size());
    m_content->setFocus(Qt::OtherFocusReason);
    // The view is the window's focus widget, so that the window takes the
    // keyboard when it turns active even while another window's widget
    // holds it.
    setFocus(Qt::OtherFocusReason);
    QGraphicsView::showEvent(event);
}
