# The tests that play many levels or render many frames. Without timings from an earlier run ctest
# starts tests in the order they were found, so on two cores a run would end waiting for whichever
# long test came last: these start first. Under the sanitizers on two cores they take minutes, not
# seconds, so they get more time than the usual limit. A name that no longer exists is ignored.
set(curbside_long_tests
  DeliverySceneTest.TheBotDeliversEveryShippedLevelToItsEnd
  RecklessBot.CrashesContinuesAndStillWinsALevel
  GoldenScreens.FixedSeedFramesOfBothViewsLookAsStored
  GameSceneTest.AutoplayDrivesEveryShippedLevelToItsFirstHalt
  HeadlessRun.SeededAutoplayRunsAreDeterministic
  HeadlessRun.AutoplayWinsTheFirstFiveLevelsWithTheirDeliveriesInOrder
  HazardSceneTest.HitsByKindAndCarStateGiveOneReviveOrNone
  DeliverySceneTest.BuildingsBetweenTheChaseCameraAndTheCarFadeAndComeBack
  HeadlessRun.FailedTraceAndScreenshotWritesExitNonZero
  TwoGameWorlds.EachPlaysAsItWouldAlone
  ScreensTest.EveryRewardedOfferAnswersEveryAdOutcome
  HazardSceneTest.ThreeContinuesInARowDoNotSpeedUpTheWalkers
  HeadlessRun.StartingAtALevelKeepsTheSavedLevelUntilAWin)
set(curbside_cost 1000)
foreach(test IN LISTS curbside_long_tests)
  set_tests_properties(${test} PROPERTIES COST ${curbside_cost} TIMEOUT 400)
  math(EXPR curbside_cost "${curbside_cost} - 10")
endforeach()
