/*
 * Lets the user pick the default picture quality and the client skin. Options come in through
 * useOptions, which pairs them with the stored choice and rebuilds the radio buttons; this happens
 * once in the constructor and again when the configuration arrives. A choice goes to the shared
 * state first, then into the member and the preference store, and last to the marks on the buttons
 * or previews. The radio buttons and the option list must keep the same order.
 */
#include "ui/settings/basis_set.h"

#include "core/config/client_config.h"
#include "core/log/log.h"
#include "core/state/global_notify.h"
#include "core/state/names.h"
#include "core/state/preference_keys.h"
#include "core/state/preference_store.h"
#include "ui/settings/setting_colors.h"
#include "ui/settings/skin_preview.h"
#include "ui/style/field_style.h"
#include "ui/style/style.h"
#include "ui/style/style_colors.h"
#include "ui/style/theme_follower.h"
#include "ui/tasks/run_for.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int optionGap = 20;
constexpr int previewGap = 30;

// The stored skin, else the one the window shows (the dark one at first start).
QString startingThemeMode()
{
    const QString stored = getDataFromCache(PrefKey::themeMode);
    return stored.isEmpty() ? GlobalNotify::instance().themeMode() : stored;
}

} // namespace

// The other constructor has finished before loading starts, so all widgets exist when the answer
// arrives. Until then the block shows what an empty option list yields.
BasisSet::BasisSet(QWidget* parent)
    : BasisSet(parent, QJsonArray())
{
    runFor(this, QStringLiteral("getThemeModeAndQuality err "), &BasisSet::getThemeModeAndQuality);
}

BasisSet::BasisSet(QWidget* parent, const QJsonArray& bitRate)
    : QWidget(parent)
    , m_themeMode(startingThemeMode())
{
    setObjectName(QStringLiteral("basisSet"));
    // The skin must be known by now: build() reaches refreshPreviews through skinRow, and that
    // reads m_themeMode.
    build();
    useOptions(bitRate);
    Style::followTheme(this, &BasisSet::applyTheme);
}

void BasisSet::build()
{
    m_heading = new QLabel(QStringLiteral("常用设置 "), this);
    m_heading->setObjectName(QStringLiteral("basisHeading"));
    m_qualityLabel = new QLabel(QStringLiteral("默认画质设置"), this);
    m_skinLabel = new QLabel(QStringLiteral("客户端皮肤"), this);
    m_radioGroup = new QButtonGroup(this);
    auto* radios = new QWidget(this);
    radios->setObjectName(QStringLiteral("qualityRow"));
    radios->setAccessibleName(m_qualityLabel->text());
    m_radioRow = new QHBoxLayout(radios);
    m_radioRow->setContentsMargins(0, 0, 0, 0);
    m_radioRow->setSpacing(optionGap);
    m_radioRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(m_heading);
    column->addWidget(m_qualityLabel);
    column->addWidget(radios);
    column->addSpacing(4);
    column->addWidget(m_skinLabel);
    column->addWidget(skinRow());
}

QWidget* BasisSet::skinRow()
{
    auto* row = new QWidget(this);
    m_light = new SkinPreview(row, QStringLiteral("images/theme_light.png"), QStringLiteral("浅色皮肤"));
    m_light->setObjectName(QStringLiteral("lightSkin"));
    m_dark = new SkinPreview(row, QStringLiteral("images/theme_dark.png"), QStringLiteral("深色皮肤"));
    m_dark->setObjectName(QStringLiteral("darkSkin"));
    connect(m_light, &SkinPreview::clicked, this, [this] { setThemeMode(THEME_MODE::LIGHT); });
    connect(m_dark, &SkinPreview::clicked, this, [this] { setThemeMode(THEME_MODE::DARK); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(previewGap);
    layout->addWidget(m_light);
    layout->addWidget(m_dark);
    layout->addStretch(1);
    refreshPreviews();
    return row;
}

QCoro::Task<void> BasisSet::getThemeModeAndQuality(TaskLife life)
{
    const std::optional<ConfigInfo> config = co_await ClientConfig::shared().getConfigInfo();
    if (!life.alive())
        co_return;
    // Without a configuration the options set by the constructor stay in place, and the stored
    // choice is not touched.
    if (!config) {
        Log::error(QStringLiteral("getThemeModeAndQuality err ") + ClientConfig::shared().lastError());
        co_return;
    }
    useOptions(config->bit_rate);
}

void BasisSet::useOptions(const QJsonArray& bitRate)
{
    m_options = QualityOptions(bitRate);
    // Options and quality are both set before the rebuild, which reads the one for the buttons and
    // the other for the mark.
    m_quality = m_options.selected(getDataFromCache(PrefKey::qualitys));
    rebuildRadios();
}

void BasisSet::rebuildRadios()
{
    // Deleting a button also takes it out of the layout and the group, so only the list is left to
    // clear. Deleting at once is possible because no radio button's click leads here; setQuality
    // only refreshes the marks.
    for (QRadioButton* radio : std::as_const(m_radios))
        delete radio;
    m_radios.clear();
    const QColor label = SettingColors::now().label;
    const QString look = Style::radioButton(label, label, StyleColors::accent);
    int at = 0;
    for (const QualityOption& option : m_options.options()) {
        auto* radio = new QRadioButton(option.name, m_radioRow->parentWidget());
        radio->setObjectName(QStringLiteral("quality"));
        radio->setCursor(Qt::PointingHandCursor);
        radio->setChecked(option.value == m_quality);
        // Styled here as well as in applyTheme, since buttons made after a theme change would
        // otherwise keep the default look until the next one.
        radio->setStyleSheet(look);
        m_radioGroup->addButton(radio);
        // setChecked does not send clicked, so marking a button in code never calls setQuality
        // again.
        connect(radio, &QRadioButton::clicked, this, [this, value = option.value] { setQuality(value); });
        // Inserted by position to stay in front of the stretch added in build(): three options
        // take places 0, 1 and 2, and the stretch moves to 3.
        m_radioRow->insertWidget(at++, radio);
        m_radios.append(radio);
    }
}

void BasisSet::refreshRadios()
{
    // Index i means the same option in both lists, because rebuildRadios fills one from the other.
    // In an exclusive group, clearing the checked button has no effect; the mark moves when
    // another button is set. If the first of three is marked and the third is chosen in code,
    // setting the third clears the first.
    for (qsizetype i = 0; i < m_radios.size(); ++i)
        m_radios.at(i)->setChecked(m_options.options().at(i).value == m_quality);
}

void BasisSet::refreshPreviews()
{
    // The marks come from m_themeMode alone; a mode that is neither of the two leaves both
    // previews unmarked.
    m_light->setChecked(m_themeMode == THEME_MODE::LIGHT);
    m_dark->setChecked(m_themeMode == THEME_MODE::DARK);
}

void BasisSet::setQuality(const QString& value)
{
    GlobalNotify::instance().setBitRate(value);
    m_quality = value;
    saveDataFromCache(PrefKey::qualitys, value);
    // The tapped button is the sender: the buttons are kept, only their marks change.
    refreshRadios();
}

void BasisSet::setThemeMode(const QString& mode)
{
    // Every screen that follows the theme restyles within this call.
    GlobalNotify::instance().setThemeMode(mode);
    // While the call above restyles the screens, this member still holds the previous mode, so the
    // previews get their marks only at the end.
    m_themeMode = mode;
    saveDataFromCache(PrefKey::themeMode, mode);
    refreshPreviews();
}

void BasisSet::applyTheme()
{
    const SettingColors colors = SettingColors::now();
    m_heading->setStyleSheet(Style::text(18, colors.title, 700));
    m_qualityLabel->setStyleSheet(Style::text(14, colors.label));
    m_skinLabel->setStyleSheet(Style::text(14, colors.label));
    const QString look = Style::radioButton(colors.label, colors.label, StyleColors::accent);
    for (QRadioButton* radio : std::as_const(m_radios))
        radio->setStyleSheet(look);
}
