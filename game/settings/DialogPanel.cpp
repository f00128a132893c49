/*
 * Steps through the lines of a dialog, one for each PlayDialog call, until none is left and
 * DialogEnd closes the panel. OnFirstFrame copies DialogContent into a map by language and hooks
 * up the button and the language event; CurrentLines then picks the list to read from.
 * CurrentDialogIndex is the shared state: it names the next line to show, so the line on screen is
 * the one before it.
 */
#include "game/settings/DialogPanel.h"

#include <string>

#include "engine/reflect/FieldChecks.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/settings/GlobalSetting.h"
#include "game/stage_play/LevelManager.h"

namespace game {

void DialogPanel::Describe(engine::TypeBuilder<DialogPanel>& type) {
    type.Field("MainDialogPanel", &DialogPanel::MainDialogPanel);
    type.Field("CharacterImage", &DialogPanel::CharacterImage);
    type.Field("DialogAnimator", &DialogPanel::DialogAnimator);
    type.Field("DialogAudio", &DialogPanel::DialogAudio);
    type.Field("DialogText", &DialogPanel::DialogText);
    type.Field("DialogBtn", &DialogPanel::DialogBtn);
    type.Field("SpeakerText", &DialogPanel::SpeakerText);
    type.Field("IsPlayOnStart", &DialogPanel::IsPlayOnStart);
    type.Field("DialogStartEvent", &DialogPanel::DialogStartEvent);
    type.Field("DialogEndEvent", &DialogPanel::DialogEndEvent);
    type.Field("DialogContent", &DialogPanel::DialogContent);
    // The range limits the field's data; PlayDialog still tests the index against the actual
    // number of lines.
    type.Field("CurrentDialogIndex", &DialogPanel::CurrentDialogIndex,
               engine::NumbersIn{0, 1000000});
    type.Method("PlayDialog", &DialogPanel::PlayDialog);
    type.Method("DialogEnd", &DialogPanel::DialogEnd);
}

void DialogPanel::OnFirstFrame() {
    // Must come before PlayDialog, which would find no lines in an empty map and close the dialog
    // at once.
    BuildDictionary();
    if (DialogBtn && _buttonListener == 0)
        _buttonListener = DialogBtn->onClick.AddListener([this] { PlayDialog(); });
    if (_languageListener == 0)
        _languageListener = GlobalSetting::LanguageChangeAction.AddListener(
            [this](const std::string&) { OnLanguageChanged(); });
    if (IsPlayOnStart) {
        if (MainDialogPanel) MainDialogPanel->SetActive(true);
        PlayDialog();
    } else if (MainDialogPanel) {
        MainDialogPanel->SetActive(false);
    }
}

void DialogPanel::OnDestroyed() {
    // The button may outlive this behaviour within the frame of a scene change.
    if (DialogBtn && _buttonListener != 0) DialogBtn->onClick.RemoveListener(_buttonListener);
    _buttonListener = 0;
    // LanguageChangeAction is static and outlives this panel; a listener left in it would call
    // into a destroyed object.
    if (_languageListener != 0)
        GlobalSetting::LanguageChangeAction.RemoveListener(_languageListener);
    _languageListener = 0;
}

void DialogPanel::BuildDictionary() {
    // The map holds copies, so a later change to DialogContent shows only after another call. If a
    // language key occurs twice, its first entry counts.
    DialogContentDic.clear();
    for (const MultiDialogTextListModel& entry : DialogContent)
        DialogContentDic.try_emplace(entry.LanguageKey, entry.Value);
}

const std::vector<DialogListModel>* DialogPanel::CurrentLines() const {
    if (auto it = DialogContentDic.find(GlobalSetting::CurrentLanguage);
        it != DialogContentDic.end())
        return &it->second;
    if (auto it = DialogContentDic.find("English"); it != DialogContentDic.end())
        return &it->second;
    if (!DialogContent.empty()) {
        auto it = DialogContentDic.find(DialogContent.front().LanguageKey);
        if (it != DialogContentDic.end()) return &it->second;
    }
    return nullptr;
}

void DialogPanel::SetHiddenObjClickable(bool clickable) {
    if (LevelManager* level = LevelManager::LevelManagerInstance.Get())
        level->SetHiddenObjClickable(clickable);
}

void DialogPanel::PlayDialog() {
    if (MainDialogPanel) MainDialogPanel->SetActive(true);
    SetHiddenObjClickable(false);
    if (DialogAnimator) {
        DialogAnimator->Owner().SetActive(true);
        DialogAnimator->PlayCurrent();
    }
    if (DialogAudio) DialogAudio->Play();

    const std::vector<DialogListModel>* lines = CurrentLines();
    if (!lines || CurrentDialogIndex < 0 || CurrentDialogIndex >= static_cast<int>(lines->size())) {
        DialogEnd();
        return;
    }
    const DialogListModel& line = (*lines)[static_cast<size_t>(CurrentDialogIndex)];
    ShowLine(line);
    // Remembered because a handler of the line's event may change CurrentDialogIndex. The start
    // event still depends on the line just shown, and the increment below then works on the
    // handler's value.
    int shown = CurrentDialogIndex;
    line.Event.Invoke();
    if (shown == 0) DialogStartEvent.Invoke();
    ++CurrentDialogIndex;
}

void DialogPanel::ShowLine(const DialogListModel& line) {
    if (CharacterImage) CharacterImage->SetSprite(line.CharacterSprite);
    if (DialogText) DialogText->SetText(line.Value);
    // A line without a speaker name leaves the label's previous text in place.
    if (SpeakerText && !line.SpeakerName.empty()) SpeakerText->SetText(line.SpeakerName);
}

void DialogPanel::OnLanguageChanged() {
    if (!MainDialogPanel || !MainDialogPanel->IsActiveSelf() || CurrentDialogIndex <= 0) return;
    const std::vector<DialogListModel>* lines = CurrentLines();
    // A language with fewer lines closes at the next press, as it would have anyway.
    if (!lines || CurrentDialogIndex > static_cast<int>(lines->size())) return;
    ShowLine((*lines)[static_cast<size_t>(CurrentDialogIndex - 1)]);
}

void DialogPanel::DialogEnd() {
    if (MainDialogPanel) MainDialogPanel->SetActive(false);
    SetHiddenObjClickable(true);
    if (DialogText) DialogText->SetText("");
    // Invoked last, so handlers find the panel hidden and the hidden objects clickable again.
    DialogEndEvent.Invoke();
}

}  // namespace game
