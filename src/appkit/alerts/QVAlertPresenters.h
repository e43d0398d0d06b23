// Shows the alerts that the libraries below the interface only describe (a
// QVAlertRequest of QVModalAlert.h, the support folder's QVLocalizedAlertContent)
// as application-modal alerts, and the requests that block nothing as alerts
// beside the windows. The application installs the presenters with
// one call at launch, when it has a display to show them on; tests call the
// functions directly.
//
// A request's key equivalents (parallel to its buttons) are honoured: the
// button with Escape is the escape button, a button with Return or Enter is
// the default button, and any other sequence becomes its button's shortcut,
// exactly as given (Command is Qt's Meta: Command-D answers Super+D only).
// Each presenter answers the index of the chosen button, or QVAlertNotShown
// when the alert ended without a button.
//
// Main thread only.
#pragma once

#include "QVModalAlert.h"
#include "QVSystemAlert.h"

#include <memory>

namespace zinnor {

struct QVLocalizedAlertContent;

// The alert that shows the request.
std::unique_ptr<QVSystemAlert> QVAlertForRequest(const QVAlertRequest &request);

// Shows the request or the content modally and answers the chosen button's index.
int QVPresentAlertRequest(const QVAlertRequest &request);
int QVPresentLocalizedAlertContent(const QVLocalizedAlertContent &content);
// Shows the request without blocking any window; the completion receives
// the chosen button's index later.
void QVPresentAlertRequestWithoutBlocking(const QVAlertRequest &request, QVAlertCompletion completion);

// Installs the three presenters above (QVSetAlertPresenter,
// QVSetNonBlockingAlertPresenter and QVZRApplicationSupport::setAlertPresenter).
void QVInstallAlertPresenters();

} // namespace zinnor
