#pragma once

class PickBox;
class QComboBox;
class QHBoxLayout;
class QWidget;

// What the conversion and the composite share.
// The exam selectors filled and set to the main window's year, semester,
// grade and exam type where it has them.
void iniExamSelectors(PickBox &year, PickBox &xueqi, PickBox &testt, PickBox &grade);
// The exam checks, in their order, each with its message.
bool checkExamInput(const QComboBox *year, const QComboBox *grade, const QComboBox *xueqi, const QComboBox *testt);
// What is being typed in the main window belongs to the scores before a run.
void commitMainRow();
QHBoxLayout *examRow(QWidget *parent, QComboBox *year, QComboBox *xueqi, QComboBox *testt, QComboBox *grade);
