// Every game type that scene data may name; an explicit list, kept in one place.
#include "game/GameTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/ads/BannerScript.h"
#include "game/ads/GDPR.h"
#include "game/ads/InterstitialScript.h"
#include "game/ads/RewardButtonHandler.h"
#include "game/ads/RewardScript.h"
#include "game/camera/CameraView2D.h"
#include "game/camera/CameraView3D.h"
#include "game/camera/FitCameraToFixedSprite.h"
#include "game/camera/FitSpriteToScreenWidth.h"
#include "game/camera/SafeAreaAdjusterWithAd.h"
#include "game/camera/SafeAreaController.h"
#include "game/hints/HintManager.h"
#include "game/hints/HintOverlayMask.h"
#include "game/hints/HintTarget.h"
#include "game/scene_objects/AfterAnimationFunction.h"
#include "game/scene_objects/BGScaleLerp.h"
#include "game/scene_objects/BlinkEyeFunction.h"
#include "game/scene_objects/ClickEvent.h"
#include "game/scene_objects/ClickableFunction.h"
#include "game/scene_objects/CoroutineFunction.h"
#include "game/scene_objects/CustomTimedEvent.h"
#include "game/scene_objects/DestroyTarget.h"
#include "game/scene_objects/DragObj.h"
#include "game/scene_objects/DropRegion.h"
#include "game/scene_objects/GlimwiseLerp.h"
#include "game/scene_objects/MultipleClickEvent.h"
#include "game/scene_objects/MusicRegion.h"
#include "game/scene_objects/ToggleSprite.h"
#include "game/screens/CoverSettingView.h"
#include "game/screens/CoverView.h"
#include "game/screens/FingerTutorialController.h"
#include "game/screens/GameClearPopup.h"
#include "game/screens/GameSceneController.h"
#include "game/screens/InterCounter.h"
#include "game/screens/LevelButton.h"
#include "game/screens/LevelSelectorView.h"
#include "game/screens/LoadingSceneController.h"
#include "game/screens/PanelPopIn.h"
#include "game/screens/SceneLink.h"
#include "game/screens/StageAnnounceSceneController.h"
#include "game/screens/StageSelectController.h"
#include "game/screens/StoreReviewOpener.h"
#include "game/services/AudioManager.h"
#include "game/services/InputBlockerManager.h"
#include "game/services/MusicCue.h"
#include "game/settings/DialogPanel.h"
#include "game/settings/GlimwiseSetting.h"
#include "game/settings/LanguageStep.h"
#include "game/settings/MultiDialogTextListModel.h"
#include "game/settings/MultiLanguageAudioTracker.h"
#include "game/settings/MultiLanguageImageTracker.h"
#include "game/settings/MultiLanguageModel.h"
#include "game/settings/MultiLanguageTextTracker.h"
#include "game/settings/MusicVolumeTracker.h"
#include "game/settings/SoundVolumeTracker.h"
#include "game/stage_play/ConfettiBurst.h"
#include "game/stage_play/DialogToast.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/HiddenObjUI.h"
#include "game/stage_play/HiddenScrollView.h"
#include "game/stage_play/LevelManager.h"
#include "game/stage_play/SpawnSpriteOnClick.h"

namespace game {

// Each call ties a C++ type to the string it is registered under. The string is a literal and is
// not derived from the class, so renaming a class does not change the name that scene data uses,
// while changing the string leaves existing data with a name this list no longer registers. A new
// type needs its header included above and one line here. No type and no string appears twice.
void RegisterGameTypes(engine::TypeRegistry& registry) {
    // -- stage play --
    registry.Add<HiddenObj>("HiddenObj");
    // Names are written without the game namespace, so two classes of the same name in different
    // namespaces would need different strings here.
    registry.Add<LevelManager>("LevelManager");
    registry.Add<HiddenScrollView>("HiddenScrollView");
    registry.Add<HiddenObjUI>("HiddenObjUI");
    registry.Add<DialogToast>("DialogToast");
    registry.Add<ConfettiBurst>("ConfettiBurst");
    registry.Add<SpawnSpriteOnClick>("SpawnSpriteOnClick");
    // -- services --
    registry.Add<AudioManager>("AudioManager");
    // Goes through AddRecord, unlike the entries around it. The type has no header of its own name
    // in the list above and arrives through another one, so an include that seems unrelated may
    // still be needed by this line.
    registry.AddRecord<NamedFxSource>("NamedFxSource");
    registry.Add<InputBlockerManager>("InputBlockerManager");
    registry.Add<MusicCue>("MusicCue");
    // -- settings --
    registry.AddRecord<GlimwiseSetting>("GlimwiseSetting");
    // Of these five models only MultiLanguageModel has a header bearing its name above; the other
    // four are declared in headers named after something else.
    registry.AddRecord<MultiLanguageModel>("MultiLanguageModel");
    registry.AddRecord<MultiLanguageTextModel>("MultiLanguageTextModel");
    // A type of its own beside MultiLanguageTextModel: registering the single form does not
    // register the list form, so each has its line.
    registry.AddRecord<MultiLanguageTextListModel>("MultiLanguageTextListModel");
    registry.AddRecord<MultiLanguageImageModel>("MultiLanguageImageModel");
    registry.AddRecord<MultiLanguageAudioModel>("MultiLanguageAudioModel");
    // Back to Add after the run of records. Which of the two calls a type gets is chosen by hand
    // on each line, so check it when copying a neighbouring entry.
    registry.Add<MultiLanguageTextTracker>("MultiLanguageTextTracker");
    registry.Add<MultiLanguageImageTracker>("MultiLanguageImageTracker");
    registry.Add<MultiLanguageAudioTracker>("MultiLanguageAudioTracker");
    registry.Add<MusicVolumeTracker>("MusicVolumeTracker");
    registry.Add<SoundVolumeTracker>("SoundVolumeTracker");
    // -- camera and screen fitting --
    registry.Add<CameraView2D>("CameraView2D");
    // The camera types are not all in this group: CameraView3D has a heading of its own near the
    // end. Search the whole function before adding a type that seems absent.
    registry.Add<FitCameraToFixedSprite>("FitCameraToFixedSprite");
    registry.Add<FitSpriteToScreenWidth>("FitSpriteToScreenWidth");
    registry.Add<SafeAreaController>("SafeAreaController");
    registry.Add<SafeAreaAdjusterWithAd>("SafeAreaAdjusterWithAd");
    // -- scene-object behaviours --
    registry.Add<ClickEvent>("ClickEvent");
    registry.Add<MultipleClickEvent>("MultipleClickEvent");
    // The one record among the scene-object behaviours. ClickEvent and MultipleClickEvent just
    // above use Add, so an ending shared by names says nothing about the kind of entry.
    registry.AddRecord<CustomTimedEvent>("CustomTimedEvent");
    registry.Add<ClickableFunction>("ClickableFunction");
    registry.Add<ToggleSprite>("ToggleSprite");
    registry.Add<DestroyTarget>("DestroyTarget");
    registry.Add<AfterAnimationFunction>("AfterAnimationFunction");
    registry.Add<MusicRegion>("MusicRegion");
    registry.Add<CoroutineFunction>("CoroutineFunction");
    registry.Add<BlinkEyeFunction>("BlinkEyeFunction");
    registry.Add<GlimwiseLerp>("GlimwiseLerp");
    registry.Add<BGScaleLerp>("BGScaleLerp");
    // -- dialog --
    registry.Add<DialogPanel>("DialogPanel");
    // Both list models are records, while DialogPanel before them and LanguageStep after them use
    // Add. DialogListModel is another type without a header of its own name above.
    registry.AddRecord<DialogListModel>("DialogListModel");
    registry.AddRecord<MultiDialogTextListModel>("MultiDialogTextListModel");
    registry.Add<LanguageStep>("LanguageStep");
    // -- screens --
    registry.Add<CoverView>("CoverView");
    registry.Add<GameClearPopup>("GameClearPopup");
    registry.Add<CoverSettingView>("CoverSettingView");
    registry.Add<FingerTutorialController>("FingerTutorialController");
    registry.Add<StoreReviewOpener>("StoreReviewOpener");
    registry.Add<PanelPopIn>("PanelPopIn");
    registry.Add<StageSelectController>("StageSelectController");
    registry.Add<LevelButton>("LevelButton");
    registry.Add<LevelSelectorView>("LevelSelectorView");
    registry.Add<SceneLink>("SceneLink");
    // Grouped with the screens, as its header is in game/screens, and not with the ads entries
    // below.
    registry.Add<InterCounter>("InterCounter");
    registry.Add<StageAnnounceSceneController>("StageAnnounceSceneController");
    registry.Add<LoadingSceneController>("LoadingSceneController");
    registry.Add<GameSceneController>("GameSceneController");
    // -- hints --
    registry.Add<HintManager>("HintManager");
    registry.Add<HintTarget>("HintTarget");
    registry.Add<HintOverlayMask>("HintOverlayMask");
    // -- ads --
    registry.Add<RewardButtonHandler>("RewardButtonHandler");
    registry.Add<RewardScript>("RewardScript");
    registry.Add<InterstitialScript>("InterstitialScript");
    registry.Add<BannerScript>("BannerScript");
    registry.Add<GDPR>("GDPR");
    // -- camera --
    registry.Add<CameraView3D>("CameraView3D");
    // -- drag and drop --
    registry.Add<DragObj>("DragObj");
    // Registered separately from DragObj, as neither line brings in the other. The headings in
    // this function only help the reader: all entries go into the same registry, and moving one to
    // another group does not change its name.
    registry.Add<DropRegion>("DropRegion");
}

}  // namespace game
