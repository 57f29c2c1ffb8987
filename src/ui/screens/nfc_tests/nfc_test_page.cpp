#include "ui/screens/nfc_tests/nfc_test_page.h"

#include "core/log/debug_console.h"
#include "ui/shell/app_services.h"
#include "ui/shell/navigator.h"
#include "ui/widgets/wait_alert.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace vek::ui {

namespace {

bool samePanel(const std::optional<NfcTestPanel>& a, const std::optional<NfcTestPanel>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->title == b->title && a->message == b->message && a->background == b->background &&
                  a->picture == b->picture);
}

const CustomDefaults& requiredFlavor(const RouteArgs& args, const NfcTestDeps& deps)
{
    if (args.customValues)
        return *args.customValues;
    if (deps.flavor)
        return *deps.flavor;
    throw std::invalid_argument("an NFC test page needs the flavor record");
}

}  // namespace

NfcTestDeps NfcTestPage::depsFrom(const AppServices& services)
{
    NfcTestDeps deps;
    deps.service = services.nfc;
    deps.assets = services.assets;
    deps.timings = services.nfcTimings;
    deps.flavor = services.flavor;
    return deps;
}

NfcTestPage::NfcTestPage(const RouteArgs& args, NfcTestDeps deps, const char* logTag, QWidget* parent)
    : Page(parent), args_(args), deps_(std::move(deps)), logTag_(logTag), flavor_(requiredFlavor(args, deps_))
{
    if (!deps_.prompts)
        deps_.prompts = makeWindowNfcTestPrompts(this);
    setTitle(args_.title);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(24, 24, 24, 24);
    body_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    NfcBlocSetup setup;
    setup.service = deps_.service;
    setup.assets = deps_.assets;
    setup.flavor = flavor_;
    setup.timings = deps_.timings;
    bloc_ = std::make_shared<NfcBloc>(std::move(setup));
}

NfcTestPage::~NfcTestPage()
{
    bloc_->close();
}

WaitAlert* NfcTestPage::panel() const
{
    return panel_;
}

void NfcTestPage::retranslate()
{
    showPanel(panelFor(lastState_));
}

void NfcTestPage::start(NfcEvent first)
{
    bloc_->listen(this, [this](const NfcState& state) { onState(state); });
    showPanel(panelFor(lastState_));
    // The operation asks the service first whether a reader can be used.
    bloc_->add(std::move(first));
}

void NfcTestPage::onState(const NfcState& state)
{
    lastState_ = state;
    showPanel(panelFor(state));
    QCoro::Task<void> handling = handle(state);
    Q_UNUSED(handling);
}

void NfcTestPage::showPanel(const std::optional<NfcTestPanel>& panel)
{
    if (samePanel(panel, shownPanel_) && (panel_ || !panel))
        return;
    shownPanel_ = panel;
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    if (!panel)
        return;
    auto* alert = new WaitAlert(
        panel->title, panel->message, false, panel->background, panel->text, panel->picture,
        [bloc = std::weak_ptr<NfcBloc>(bloc_)] {
            if (auto machine = bloc.lock())
                machine->add(NfcEvent_OpCanceledByUser{});
        },
        this);
    body_->addWidget(alert, 0, Qt::AlignHCenter | Qt::AlignTop);
    panel_ = alert;
}

QCoro::Task<bool> NfcTestPage::showResultAndClose(NfcTestResult result)
{
    QPointer<NfcTestPage> self(this);
    const std::shared_ptr<NfcTestPrompts> prompts = deps_.prompts;
    logInfo(
        "executing _showAlert function msg=" + result.title.toStdString() + " tag=[" + result.text.toStdString() + "]",
        logTag_);
    const bool offersGoTo = !result.goTo.isEmpty();
    QCoro::Task<bool> showing = prompts->showResult(std::move(result));
    const bool goTo = co_await showing && offersGoTo;
    if (!self)
        co_return goTo;
    // Either answer closes the test; "Go to" then opens the model in its place.
    if (!goTo) {
        if (Navigator* nav = navigator())
            nav->pop();
    }
    co_return goTo;
}

void NfcTestPage::openDeviceManager(std::shared_ptr<VekDevice> record)
{
    Navigator* nav = navigator();
    if (!nav)
        return;
    RouteArgs next;
    next.title = QString::fromStdString(record->name);
    next.customValues = args_.customValues;
    next.device = std::move(record);
    nav->replaceNamed(QStringLiteral("device_manager"), next);
}

}  // namespace vek::ui
