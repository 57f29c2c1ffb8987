#pragma once
// The contents of the side drawer: the flavor's logo on the primary colour,
// the entries of the flavor (Home, and the NFC and relay tests where the
// flavor has their animations), the support e-mail button, the version line,
// the language choice, the NFC reader where the flavor has NFC and, on the
// simulated bus, a line saying so.

#include "ui/shell/route_args.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace vek::ui {

struct AppServices;
class NfcReaderPicker;

// One entry: a round badge with the icon and the label.
struct DrawerEntry {
    QString label;
    QString icon;
    QString route;
    QString routeTitle;
    std::string logLine;
};

class DrawerMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kLogTag = "drawer_menu_generator";

    // `args` are the route arguments of the page the drawer is opened on;
    // only their flavor record is used.
    DrawerMenu(const RouteArgs& args, const AppServices& services, QWidget* parent = nullptr);

    // The entries a flavor offers, in order.
    static std::vector<DrawerEntry> entriesFor(const CustomDefaults& flavor);

    const std::vector<DrawerEntry>& entries() const { return entries_; }
    QAbstractButton* entryButton(int index) const { return entryButtons_.at(static_cast<std::size_t>(index)); }
    QString versionText() const;
    QComboBox* languageBox() const { return language_; }
    QToolButton* mailButton() const { return mail_; }
    // The line shown when running on the simulated bus; null otherwise.
    QLabel* simulationLine() const { return simulation_; }
    // The NFC reader choice; null when the flavor has no NFC.
    NfcReaderPicker* nfcReaders() const { return nfcReaders_; }

    // The texts of the current language.
    void retranslate();

signals:
    // An entry was chosen: the drawer closes and the route is pushed with
    // these arguments.
    void routeRequested(const QString& route, const vek::ui::RouteArgs& args);

private:
    QWidget* buildHeader();
    void launchEmail();
    void chooseLanguage(int index);

    RouteArgs args_;
    const CustomDefaults* flavor_;
    std::vector<DrawerEntry> entries_;
    std::vector<QAbstractButton*> entryButtons_;
    QToolButton* mail_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* mailNote_ = nullptr;
    QComboBox* language_ = nullptr;
    QLabel* simulation_ = nullptr;
    NfcReaderPicker* nfcReaders_ = nullptr;
};

// Builds the drawer (and logs it) for the page with `args`.
struct DrawerMenuGenerator {
    static DrawerMenu* generateDrawer(const RouteArgs& args, const AppServices& services, QWidget* parent = nullptr);
};

}  // namespace vek::ui
