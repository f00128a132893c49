// A character dialog: one line at a time in the current language, advanced by a button.
// While it is open the level's hidden objects are marked not clickable.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/AnimationController.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "game/settings/MultiDialogTextListModel.h"

namespace game {

class DialogPanel final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<DialogPanel>& type);

    engine::Ref<engine::SceneObject> MainDialogPanel;
    engine::Ref<engine::UIImage> CharacterImage;
    engine::Ref<engine::AnimationController> DialogAnimator;
    engine::Ref<engine::AudioSource> DialogAudio;
    engine::Ref<engine::TextLabel> DialogText;
    engine::Ref<engine::Button> DialogBtn;
    engine::Ref<engine::TextLabel> SpeakerText;  // optional: the line's speaker name
    bool IsPlayOnStart = true;
    engine::EventList<> DialogStartEvent;
    engine::EventList<> DialogEndEvent;
    std::vector<MultiDialogTextListModel> DialogContent;
    std::map<std::string, std::vector<DialogListModel>> DialogContentDic;
    int CurrentDialogIndex = 0;

    void PlayDialog();
    void DialogEnd();
    void BuildDictionary();

protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

private:
    // The lines of the current language; a language without lines of its own falls back to
    // English, then to the first language given, so the dialog can always be closed.
    const std::vector<DialogListModel>* CurrentLines() const;
    void SetHiddenObjClickable(bool clickable);
    void ShowLine(const DialogListModel& line);
    // A language change while a line is shown shows that line again in the new language.
    void OnLanguageChanged();

    engine::ListenerId _buttonListener = 0;
    engine::ListenerId _languageListener = 0;
};

}  // namespace game
