#pragma once

// A few plain drawing pieces for the stored pictures that show a settings dialog: a window with
// a title bar, buttons, tabs, option buttons, drop-down boxes, and the red marks that point the
// student to the control a step talks about. Deliberately generic: no system's look or marks.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace assets::mock {

// An image of this size at 96 dpi, filled with the backdrop colour.
QImage Canvas(int width, int height);
QFont UiFont(double pointSize, bool bold = false);

// Draws the frame and title bar; returns the client area inside them.
QRect Window(QPainter& p, const QRect& outer, const QString& title);
void Button(QPainter& p, const QRect& r, const QString& text);
// A tab on top of a page whose upper edge is r.bottom(); the selected tab joins the page.
void Tab(QPainter& p, const QRect& r, const QString& text, bool selected);
void Page(QPainter& p, const QRect& r);
void GroupBox(QPainter& p, const QRect& r, const QString& caption);
void Option(QPainter& p, int x, int y, const QString& text, bool checked);
void DropDown(QPainter& p, const QRect& r, const QString& text);
// Text with its top-left corner at (x, y).
void Text(QPainter& p, int x, int y, const QString& text, const QFont& font, const QColor& color);
void Link(QPainter& p, int x, int y, const QString& text);

// The student's marks: a red ring around a control and a numbered red disc.
void Highlight(QPainter& p, const QRect& r);
void StepBadge(QPainter& p, int centreX, int centreY, int number);
void Arrow(QPainter& p, QPointF from, QPointF to);

}  // namespace assets::mock
