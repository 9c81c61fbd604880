/*
 * Reads the reference page size afresh from the ScreenPara singleton; either getter stores both
 * dimensions, so the stored pair is refreshed together.
 */
#include "BaseWidget.h"

#include "ScreenPara.h"

BaseWidget::BaseWidget(QWidget* parent)
    : QWidget(parent), m_baseSize(20)
{
}

BaseWidget::~BaseWidget() = default;

int BaseWidget::refHeight()
{
    ScreenPara* sp = ScreenPara::instance();
    m_refHeight = sp->screenHeight();
    m_refWidth = sp->screenWidth();
    return m_refHeight;
}

int BaseWidget::refWidth()
{
    ScreenPara* sp = ScreenPara::instance();
    m_refHeight = sp->screenHeight();
    m_refWidth = sp->screenWidth();
    return m_refWidth;
}
