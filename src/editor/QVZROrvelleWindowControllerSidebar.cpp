// The sidebar's share of the editor window controller that is not in its
// main file: the hover timing of the filter's details.
#include "QVZRFilterDetailsHover.h"
#include "QVZROrvelleWindowController.h"

QVZRFilterDetailsHover *QVZROrvelleWindowController::filterDetailsHover()
{
    if (!m_filterDetailsHover)
        m_filterDetailsHover = new QVZRFilterDetailsHover(this);
    return m_filterDetailsHover;
}
