#include "B_KMWidget.h"

B_KMWidget::B_KMWidget(QWidget *parent) : QWidget(parent) {}
