# The tests that play many levels, render many frames or try many inputs. Without timings from an earlier run ctest
# starts tests in the order they were found, so on two cores a run would end waiting for whichever
# long test came last: these start first (in this order). Under the sanitizers on two cores they
# take minutes, not seconds, so they get more time than the usual limit, carry the label "long"
# (ctest -L long, ctest -LE long) and run once, where every other test runs twice.
#
# The list cannot go stale: tests/long_tests_check.cmake, which ctest reads after discovering the
# tests, stops the run naming every entry here that no test program holds any more. A renamed long
# test is renamed here too.
set(curbside_long_tests
  WindowPlayer.DrivesLevelOneWithTheMouseAndNextWhereItIsDrawnStartsLevelTwoPastTheMrec
  WindowPlayer.WithTheCollapsibleBannerUpGarageOpensTheGarageAndTheCloseButtonClosesTheBanner
  WindowPlayer.TheStartScreensButtonsOpenTheirScreensAndEachClosesWithItsOwnButton
  WindowPlayer.TheFreeCarOverTheWinScreenAndTheBonusNoticeCloseWithTheMouse
  WindowPlayer.TheContinueAndTheRetryAreTakenWithTheMouseWhereTheyAreDrawn
  WindowPlayer.TheExtraPassengerOfferIsTurnedDownWithTheMouse
  WindowPlayer.TheGarageBuysACarWithTheMouseAndBackClosesIt
  TouchWindow.FingersStartLevelOneHoldItToTheWinAndPressNextOnce
  WindowDesk.EscClosesTheTopScreenAsItsOwnButtonWouldAndNothingOnTheHud
  AudioRun.AMinuteInTheWindowIsHeardWithMusicThroughoutAndEffectsOverIt
  RecordReplay.AWindowedRunWithACrashAndAContinueReplaysHeadlessToTheSameTrace
  BalanceReport.TwoLevelsBothBotsTwoSeedsMatchTheirRunsAndDrawABarALevel
  GoldenScreens.FixedSeedFramesOfBothViewsLookAsStored
  GoldenScreens.TheSameFramesOnOpenGlEsLookAsStored
  AdWindow.AFullScreenAdTakesEveryTouchUntilItsCloseButtonCloses
  AdWindow.ABannerAndAnMRecSitAtTheirGridPositionsAtTheScreensDensity
  AdWindow.WithTheBotDrivingAFullScreenAdClosesByItself
  DeliverySceneTest.TheBotDeliversEveryShippedLevelToItsEnd
  JsonFileStore.NeverWritesAFileItsReaderWouldRefuse
  ShippedLevels.EveryRouteRunsOnRoadFromStartToEnd
  RenderSettings.PrefsAndTheGpuChooseTheScaleAndTheSmoothing
  WindowLoop.KeepsAtMostTwoFramesOnTheGpu
  RecklessBot.CrashesContinuesAndStillWinsALevel
  WindowRun.ScreenshotOfTheGameSceneShowsTheStreetTheCarAndStatusText
  GameSceneTest.AutoplayDrivesEveryShippedLevelToItsFirstHalt
  HeadlessRun.SeededAutoplayRunsAreDeterministic
  HeadlessRun.AutoplayWinsTheFirstFiveLevelsWithTheirDeliveriesInOrder
  HazardSceneTest.HitsByKindAndCarStateGiveOneReviveOrNone
  DeliverySceneTest.BuildingsBetweenTheChaseCameraAndTheCarFadeAndComeBack
  HeadlessRun.FailedTraceAndScreenshotWritesExitNonZero
  TwoGameWorlds.EachPlaysAsItWouldAlone
  LevelPayWithoutScreens.ASeededRunPaysTheSameWithTheScreensShownAbsentOrNeverShown
  ScreensTest.EveryRewardedOfferAnswersEveryAdOutcome
  HazardSceneTest.ThreeContinuesInARowDoNotSpeedUpTheWalkers
  HeadlessRun.StartingAtALevelKeepsTheSavedLevelUntilAWin)
