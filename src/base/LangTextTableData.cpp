// Generated data: the built-in language texts. Each row: group, id, the
// English text (the program's own texts and the source of "English.lang")
// and its Japanese translation (the source of "Japanese.lang").
#include "base/LangText.h"

#include <iterator>

// Supplies the built-in text data that the lookups in LangText.cpp read: section names by group,
// key names by id, and the rows with the English and Japanese texts. A row ties the two name
// tables together, since its group indexes this one and its id the other: row {2, 454} is section
// CONNECT, key ConnectStatusSuccess. Position in this table is the group number, so a name put in
// the middle would move the later groups to other sections. The key names and rows are private
// arrays, reached from outside through the spans and counts defined after them.
const char* const LangSectionTable[kLangSectionCount] = {
    "WINDOW",  // 0
    "ASSIST",  // 1
    "CONNECT",  // 2
    "SETTING",  // 3
    "MEASURE",  // 4
    "TOOLBAR",  // 5
    "SETUPMENU",  // 6
    "SAVEMENU",  // 7
    "NULLMENU",  // 8
    "INTEGRATION",  // 9
    "NULLSET",  // 10
    "ANALYZE",  // 11
    "FILE",  // 12
    "EXIT",  // 13
    "HELP",  // 14
    "HELPMENU",  // 15
    "BUTTON",  // 16
    "MESSAGE",  // 17
    "LANGUAGE",  // 18
    "SYSTEM",  // 19
    "MANUAL",  // 20
    "DEMO",  // 21
};

// Ids without a row have no name: nothing reads or writes them.
namespace {

// The position in this array is the id, and the trailing numbers are only comments, so an entry
// inserted or removed in the middle would give every later id the wrong name. The empty strings
// hold the places of ids without a name; for these LangKeyName returns an empty text, as it does
// for an id out of range. An id can serve several groups: 13 ("Title") has a row in groups 2, 3,
// 4, 12, 13 and 14. The array ends at id 1043, so generated entries with higher ids get no name
// from it.
const char* const kKeyNames[] = {
    "LanguageDefault",  // 0
    "Language",  // 1
    "LanguageSign",  // 2
    "",  // 3
    "",  // 4
    "",  // 5
    "",  // 6
    "",  // 7
    "ManualUsersConnectPage",  // 8
    "ManualUsersSettingPage",  // 9
    "ManualUsersMeasurePage",  // 10
    "ManualUsersFilePage",  // 11
    "ManualUsersExitPage",  // 12
    "Title",  // 13
    "WindowNumeric",  // 14
    "WindowNumericList",  // 15
    "WindowNumericMatrix",  // 16
    "WindowWave",  // 17
    "WindowTrend",  // 18
    "WindowBar",  // 19
    "WindowVector",  // 20
    "AssistConnect",  // 21
    "AssistSetting",  // 22
    "AssistMeasure",  // 23
    "",  // 24
    "AssistFile",  // 25
    "AssistHelp",  // 26
    "AssistExit",  // 27
    "ConnectCondition",  // 28
    "ConnectNewCondition",  // 29
    "",  // 30
    "ConnectSameCondition",  // 31
    "ConnectEquipmentList",  // 32
    "ConnectDeviceSearch",  // 33
    "ConnectDeviceSearchManual",  // 34
    "",  // 35
    "ConnectCommunicationSetting",  // 36
    "ConnectConnection",  // 37
    "ConnectStartOnline",  // 38
    "ConnectStopOnline",  // 39
    "ConnectHeaderSerial",  // 40
    "ConnectHeaderModel",  // 41
    "ConnectHeaderStatus",  // 42
    "ConnectGraphSerial",  // 43
    "ConnectGraphModel",  // 44
    "ConnectGraphOption",  // 45
    "ConnectGraphVersion",  // 46
    "ConnectGraphConnect",  // 47
    "ConnectGraphAddress",  // 48
    "ConnectGraphPort",  // 49
    "ConnectComSettingTitle",  // 50
    "ConnectComSettingHeaderNo",  // 51
    "ConnectComSettingHeaderSerial",  // 52
    "ConnectComSettingHeaderModel",  // 53
    "ConnectComSettingMessage",  // 54
    "ConnectSelectBaudrateTitle",  // 55
    "ConnectSelectBaudrateStatic",  // 56
    "ConnectManualSearchTitle",  // 57
    "ConnectManualSearchCommunication",  // 58
    "ConnectManualSearchModel",  // 59
    "ConnectManualSearchDirectSetting",  // 60
    "ConnectManualSearchRangeSetting",  // 61
    "ConnectSearchResultTitle",  // 62
    "ConnectSearchResultModel",  // 63
    "ConnectSearchResultSerial",  // 64
    "ConnectSearchResultCommunication",  // 65
    "ConnectSearchResultAddress",  // 66
    "ConnectSearchResultRemote",  // 67
    "SettingMeasureMode",  // 68
    "SettingSetting",  // 69
    "SettingSetup",  // 70
    "SettingWiring",  // 71
    "SettingWiringSigmaA",  // 72
    "SettingWiringSigmaB",  // 73
    "SettingWiringSigmaC",  // 74
    "SettingWiringSigmaAWiring",  // 75
    "SettingWiringSigmaBWiring",  // 76
    "SettingWiringSigmaCWiring",  // 77
    "SettingWiringSigmaAElement",  // 78
    "SettingWiringSigmaBElement",  // 79
    "SettingWiringSigmaCElement",  // 80
    "SettingWiringIndependent",  // 81
    "SettingWiringCompensation",  // 82
    "SettingUpdateRate",  // 83
    "SettingUpdateRateTimeout",  // 84
    "SettingSyncSource",  // 85
    "SettingSyncSourceRectifier",  // 86
    "SettingSyncSourceLevel",  // 87
    "SettingSyncSourceVoltage",  // 88
    "SettingSyncSourceCurrent",  // 89
    "SettingSyncSourceSensor",  // 90
    "SettingFreqFilterA",  // 91
    "SettingAutoSyncSrc",  // 92
    "SettingSyncSrcA",  // 93
    "SettingAutoUsed",  // 94
    "SettingUpdateMode",  // 95
    "SettingUpdateMethod",  // 96
    "SettingUpdateResponse",  // 97
    "SettingSyncSrc",  // 98
    "SettingMath",  // 99
    "SettingMaxHold",  // 100
    "SettingAveraging",  // 101
    "SettingAveragingOnOff",  // 102
    "SettingAveragingType",  // 103
    "SettingAveragingCount",  // 104
    "SettingAveragingExpCount",  // 105
    "SettingAveragingLinCount",  // 106
    "SettingFilter",  // 107
    "SettingLineFilter",  // 108
    "SettingFreqFilter",  // 109
    "SettingLFAdvancedSet",  // 110
    "SettingLFType",  // 111
    "SettingLFAAFilter",  // 112
    "SettingLFDLFNormal",  // 113
    "SettingLFDLFHarmonics",  // 114
    "SettingFFFreq",  // 115
    "SettingFFAdvancedSet",  // 116
    "SettingFFHPFilter",  // 117
    "SettingFFRectifierVol",  // 118
    "SettingFFRectifierCur",  // 119
    "SettingFFLevelVol",  // 120
    "SettingFFLevelCur",  // 121
    "SettingFF2Freq",  // 122
    "SettingFF2HPFilter",  // 123
    "SettingFF2LevelVol",  // 124
    "SettingFF2LevelCur",  // 125
    "SettingFLDetailTitle",  // 126
    "SettingFLDetailButton",  // 127
    "SettingScaling",  // 128
    "SettingScalingOnOff",  // 129
    "SettingVTRatio",  // 130
    "SettingCTRatio",  // 131
    "SettingScalingFactor",  // 132
    "SettingCTPreset",  // 133
    "SettingSensorPreset",  // 134
    "SettingSensorRatio",  // 135
    "SettingScalingEach",  // 136
    "SettingScalingAll",  // 137
    "SettingScalingElement1",  // 138
    "SettingScalingElement2",  // 139
    "SettingScalingElement3",  // 140
    "SettingDetail",  // 141
    "SettingDisplay",  // 142
    "SettingDisplayMode",  // 143
    "SettingDisplayMode1",  // 144
    "SettingDisplayMode2",  // 145
    "SettingDisplayNumeric",  // 146
    "SettingDisplayNumericFormat",  // 147
    "SettingDisplayNumericPageno",  // 148
    "SettingDisplayWave",  // 149
    "SettingDisplayWaveFormat",  // 150
    "SettingDisplayWaveTDiv",  // 151
    "SettingDisplayWaveTriggerSetting",  // 152
    "SettingDisplayWaveMode",  // 153
    "SettingDisplayWaveSource",  // 154
    "SettingDisplayWaveSlope",  // 155
    "SettingDisplayWaveLevel",  // 156
    "SettingDisplayWaveDisplaySetting",  // 157
    "SettingDisplayWaveInterpolate",  // 158
    "SettingDisplayWaveGraticule",  // 159
    "SettingDisplayWaveSValue",  // 160
    "SettingDisplayWaveWLabel",  // 161
    "SettingDisplayWaveGroup",  // 162
    "SettingDisplayTrend",  // 163
    "SettingDisplayTrendFormat",  // 164
    "SettingDisplayTrendTDiv",  // 165
    "SettingDisplayTrendClearTrend",  // 166
    "SettingDisplayTrendExecute",  // 167
    "SettingDisplayTrendDisplaySetting",  // 168
    "SettingDisplayTrendInterpolate",  // 169
    "SettingDisplayTrendGraticule",  // 170
    "SettingDisplayTrendSValue",  // 171
    "SettingDisplayTrendWLabel",  // 172
    "SettingDisplayTrendGroup",  // 173
    "SettingDisplayTrendNumeric",  // 174
    "SettingDisplayBar",  // 175
    "SettingDisplayBarFormat",  // 176
    "SettingDisplayBarSOrder",  // 177
    "SettingDisplayBarEOrder",  // 178
    "SettingDisplayBarGroup",  // 179
    "SettingDisplayBarNumeric",  // 180
    "SettingDisplayVector",  // 181
    "SettingDisplayVectorFormat",  // 182
    "SettingDisplayVectorNumeric",  // 183
    "SettingDisplayVectorGroup",  // 184
    "SettingDisplayTrigger",  // 185
    "SettingDisplayDisplaySetting",  // 186
    "SettingDisplaySetting",  // 187
    "SettingDisplayNormal",  // 188
    "SettingDisplayHarmonics",  // 189
    "SettingDisplayFunction",  // 190
    "SettingDisplayElement",  // 191
    "SettingDisplayOrder",  // 192
    "SettingResolution",  // 193
    "SettingMemory",  // 194
    "SettingMemoryFile",  // 195
    "SettingMemorySave",  // 196
    "SettingMemoryLoad",  // 197
    "SettingUtility",  // 198
    "SettingCrestFactor",  // 199
    "SettingInitializeSetting",  // 200
    "SettingExecute",  // 201
    "SettingHarmonics",  // 202
    "SettingHarmonicsMinOrder",  // 203
    "SettingHarmonicsMaxOrder",  // 204
    "SettingHarmonicsPll",  // 205
    "SettingHarmonicsThd",  // 206
    "SettingHarmonicsGroup",  // 207
    "SettingHarmonicsGroupSelect",  // 208
    "SettingHarmonicsGroupElement1",  // 209
    "SettingHarmonicsGroupElement2",  // 210
    "SettingHarmonicsGroupElement3",  // 211
    "SettingHarmonicsGroupElement4",  // 212
    "SettingHarmonicsGroupElement5",  // 213
    "SettingHarmonicsGroupElement6",  // 214
    "SettingHarmonicsGroupElement7",  // 215
    "SettingHarmonicsGroupHarmonics1",  // 216
    "SettingHarmonicsGroupHarmonics2",  // 217
    "SettingHarmonicsGroupPll",  // 218
    "SettingHarmonicsGroupMinOrder",  // 219
    "SettingHarmonicsGroupMaxOrder",  // 220
    "SettingHarmonicsGroupThd",  // 221
    "SettingHarmonicsGroupFftPoints",  // 222
    "SettingDAOutput",  // 223
    "SettingDAOutputItem",  // 224
    "SettingDAOutputCh",  // 225
    "SettingDAOutputFunction",  // 226
    "SettingDAOutputElement",  // 227
    "SettingDAOutputPreset",  // 228
    "SettingDAOutputNormal",  // 229
    "SettingDAOutputIntegration",  // 230
    "SettingDAOutputRatedTime",  // 231
    "SettingDAOutputOrder",  // 232
    "SettingDAOutputRangeMode",  // 233
    "SettingDAOutputRateMax",  // 234
    "SettingDAOutputRateMin",  // 235
    "SettingDAOutputCh1",  // 236
    "SettingDAOutputCh2",  // 237
    "SettingDAOutputCh3",  // 238
    "SettingDAOutputCh4",  // 239
    "SettingDAOutputCh5",  // 240
    "SettingDAOutputCh6",  // 241
    "SettingDAOutputCh7",  // 242
    "SettingDAOutputCh8",  // 243
    "SettingDAOutputCh9",  // 244
    "SettingDAOutputCh10",  // 245
    "SettingDAOutputCh11",  // 246
    "SettingDAOutputCh12",  // 247
    "SettingDAOutputCh13",  // 248
    "SettingDAOutputCh14",  // 249
    "SettingDAOutputCh15",  // 250
    "SettingDAOutputCh16",  // 251
    "SettingDAOutputCh17",  // 252
    "SettingDAOutputCh18",  // 253
    "SettingDAOutputCh19",  // 254
    "SettingDAOutputCh20",  // 255
    "SettingRange",  // 256
    "SettingVoltageRange",  // 257
    "SettingCurrentRange",  // 258
    "SettingVoltageMode",  // 259
    "SettingCurrentMode",  // 260
    "SettingRangeConfig",  // 261
    "SettingAutoRange",  // 262
    "SettingExtSennsor",  // 263
    "SettingRangeConfigTitle",  // 264
    "SettingRangeConfigUsed",  // 265
    "SettingRangeConfigVoltage",  // 266
    "SettingRangeConfigCurrent",  // 267
    "SettingRangeConfigDirect",  // 268
    "SettingRangeConfigExtSensor",  // 269
    "SettingRangeConfigPeakOver",  // 270
    "SettingRangeConfigConfiguration",  // 271
    "SettingRangeConfigVoltageTitle",  // 272
    "SettingRangeConfigVoltagePeak",  // 273
    "SettingRangeConfigCurrentTitle",  // 274
    "SettingRangeConfigCurrent50ATitle",  // 275
    "SettingRangeConfigCurrent50APeak",  // 276
    "SettingRangeConfigCurrent5ATitle",  // 277
    "SettingRangeConfigCurrent5APeak",  // 278
    "SettingRangeConfigCurrentSenTitle",  // 279
    "SettingRangeConfigCurrentSenPeak",  // 280
    "SettingRangeConfigCurrentExtTitle",  // 281
    "SettingRangeConfigCurrentExtPeak",  // 282
    "SettingRangeConfigCurrentDirTitle",  // 283
    "SettingRangeConfigCurrent30ATitle",  // 284
    "SettingRangeLinkage",  // 285
    "SettingUserDefine",  // 286
    "SettingUserDefineFunction1",  // 287
    "SettingUserDefineFunction2",  // 288
    "SettingUserDefineFunction3",  // 289
    "SettingUserDefineFunction4",  // 290
    "SettingUserDefineFunction5",  // 291
    "SettingUserDefineFunction6",  // 292
    "SettingUserDefineFunction7",  // 293
    "SettingUserDefineFunction8",  // 294
    "SettingUserDefineFunction9",  // 295
    "SettingUserDefineFunction10",  // 296
    "SettingUserDefineFunction11",  // 297
    "SettingUserDefineFunction12",  // 298
    "SettingUserDefineFunction13",  // 299
    "SettingUserDefineFunction14",  // 300
    "SettingUserDefineFunction15",  // 301
    "SettingUserDefineFunction16",  // 302
    "SettingUserDefineFunction17",  // 303
    "SettingUserDefineFunction18",  // 304
    "SettingUserDefineFunction19",  // 305
    "SettingUserDefineFunction20",  // 306
    "SettingUserDefineState",  // 307
    "SettingUserDefineFunction",  // 308
    "SettingUserDefineName",  // 309
    "SettingUserDefineUint",  // 310
    "SettingUserDefineExpression",  // 311
    "SettingDetailSetting",  // 312
    "SettingConstant",  // 313
    "SettingWave",  // 314
    "SettingWaveTDiv",  // 315
    "SettingWaveTriggerSetting",  // 316
    "SettingWaveMode",  // 317
    "SettingWaveSource",  // 318
    "SettingWaveSlope",  // 319
    "SettingWaveLevel",  // 320
    "SettingDelta",  // 321
    "SettingDeltaTypeA",  // 322
    "SettingDeltaTypeB",  // 323
    "SettingDeltaTypeC",  // 324
    "SettingDeltaMeasureType",  // 325
    "SettingDeltaMode",  // 326
    "SettingMeasure",  // 327
    "SettingFrequency",  // 328
    "SettingFrequencyTarget1",  // 329
    "SettingFrequencyTarget2",  // 330
    "SettingFrequencyTarget3",  // 331
    "SettingEfficiency",  // 332
    "SettingEfficiencyEta1",  // 333
    "SettingEfficiencyEta2",  // 334
    "SettingEfficiencyEta3",  // 335
    "SettingEfficiencyEta4",  // 336
    "SettingEfficiencyEtaN",  // 337
    "SettingEfficiencyEtaD",  // 338
    "SettingEfficiencyUdef1",  // 339
    "SettingEfficiencyUdef2",  // 340
    "SettingEfficiencyUdefItem1",  // 341
    "SettingEfficiencyUdefItem2",  // 342
    "SettingEfficiencyUdefItem3",  // 343
    "SettingEfficiencyUdefItem4",  // 344
    "SettingEfficiencyComp",  // 345
    "SettingMotor",  // 346
    "SettingMotorSpeedScaling",  // 347
    "SettingMotorSpeedUnit",  // 348
    "SettingMotorTorqueScaling",  // 349
    "SettingMotorTorqueUnit",  // 350
    "SettingMotorPMScaling",  // 351
    "SettingMotorPMUnit",  // 352
    "SettingMotorSpeed",  // 353
    "SettingMotorTorque",  // 354
    "SettingMotorPM",  // 355
    "SettingMotorSenseTypeSpeed",  // 356
    "SettingMotorSenseTypeTorque",  // 357
    "SettingMotorAnalogAutoRangeSpeed",  // 358
    "SettingMotorAnalogRangeSpeed",  // 359
    "SettingMotorAnalogAutoRangeTorque",  // 360
    "SettingMotorAnalogRangeTorque",  // 361
    "SettingMotorLineFilter",  // 362
    "SettingMotorSyncSource",  // 363
    "SettingMotorPole",  // 364
    "SettingMotorSyncSpeedSource",  // 365
    "SettingMotorList1",  // 366
    "SettingMotorList2",  // 367
    "SettingMotorLinearScaleA",  // 368
    "SettingMotorLinearScaleB",  // 369
    "SettingMotorLinearScaleP1X",  // 370
    "SettingMotorLinearScaleP1Y",  // 371
    "SettingMotorLinearScaleP2X",  // 372
    "SettingMotorLinearScaleP2Y",  // 373
    "SettingMotorPulseNumber",  // 374
    "SettingMotorRatedLower",  // 375
    "SettingMotorRatedFreqLower",  // 376
    "SettingMotorRatedUpper",  // 377
    "SettingMotorRatedFreqUpper",  // 378
    "SettingMotorRangeUpper",  // 379
    "SettingMotorRangeLower",  // 380
    "SettingMotorNoiseFilter",  // 381
    "SettingEAngle",  // 382
    "SettingEAngleState",  // 383
    "SettingEAngleCorrection",  // 384
    "SettingEAngleCorrectionValue",  // 385
    "SettingEAngleAutoEnterCorrection",  // 386
    "SettingEAngleAutoEnterTarget",  // 387
    "SettingEAngleClearCorretion",  // 388
    "SettingEAngleAEntExecute",  // 389
    "SettingEAngleHarmTrigger",  // 390
    "SettingEAngleHarmElGroup",  // 391
    "SettingEAngleValidEAItems",  // 392
    "SettingAux",  // 393
    "SettingAuxLineFilter",  // 394
    "SettingAux1",  // 395
    "SettingAux2",  // 396
    "SettingAuxName",  // 397
    "SettingAuxScaling",  // 398
    "SettingAuxUnit",  // 399
    "SettingAuxAnalogAutoRange",  // 400
    "SettingAuxAnalogRange",  // 401
    "SettingAuxSenseType",  // 402
    "SettingAuxNoiseFilter",  // 403
    "SettingAuxLinearScaleA",  // 404
    "SettingAuxLinearScaleB",  // 405
    "SettingAuxLinearScaleP1X",  // 406
    "SettingAuxLinearScaleP1Y",  // 407
    "SettingAuxLinearScaleP2X",  // 408
    "SettingAuxLinearScaleP2Y",  // 409
    "SettingAuxRangeUpper",  // 410
    "SettingAuxRangeLower",  // 411
    "SettingMotorAuxChSettings",  // 412
    "SettingMotorAux",  // 413
    "SettingMotorMtr1",  // 414
    "SettingMotorMtr2",  // 415
    "SettingMotorMode",  // 416
    "SettingMotorEAngle",  // 417
    "SettingMotorDetail1",  // 418
    "SettingMotorDetail2",  // 419
    "SettingMotorMtrDetail",  // 420
    "SettingAux3",  // 421
    "SettingAux4",  // 422
    "SettingAux5",  // 423
    "SettingAux6",  // 424
    "SettingAux7",  // 425
    "SettingAux8",  // 426
    "SettingMotor1",  // 427
    "SettingMotor2",  // 428
    "SettingMotor3",  // 429
    "SettingMotor4",  // 430
    "SettingMeasureSFormula",  // 431
    "SettingMeasureSQFormula",  // 432
    "SettingMeasurePhase",  // 433
    "SettingMeasurePC",  // 434
    "SettingMeasureP1",  // 435
    "SettingMeasureP2",  // 436
    "SettingMeasureSampling",  // 437
    "SettingIntegrate",  // 438
    "SettingIntegrateIndependent",  // 439
    "SettingIntegrateMode",  // 440
    "SettingIntegrateAutoCal",  // 441
    "SettingIntegrateTimer",  // 442
    "SettingIntegrateReserveTime",  // 443
    "SettingIntegrateCurrenttime",  // 444
    "SettingIntegrateStart",  // 445
    "SettingIntegrateStartDate",  // 446
    "SettingIntegrateStartTime",  // 447
    "SettingIntegrateEnd",  // 448
    "SettingIntegrateEndDate",  // 449
    "SettingIntegrateEndTime",  // 450
    "SettingIntegrateWPType",  // 451
    "SettingIntegrateQMode",  // 452
    "SettingIntegrateDaTimer",  // 453
    "ConnectStatusSuccess",  // 454
    "ConnectStatusError",  // 455
    "ConnectStepTrendItem",  // 456
    "ConnectStepNumericListItem",  // 457
    "ConnectStepAcquisitionLoad",  // 458
    "ConnectStepAoutputLoad",  // 459
    "ConnectStepAuxLoad",  // 460
    "ConnectStepAveragingLoad",  // 461
    "ConnectStepCommunicationLoad",  // 462
    "ConnectStepCursorLoad",  // 463
    "ConnectStepCycleLoad",  // 464
    "ConnectStepDAOutputLoad",  // 465
    "ConnectStepDisplayLoad",  // 466
    "ConnectStepFilterLoad",  // 467
    "ConnectStepHSpeedLoad",  // 468
    "ConnectStepHarmonicsLoad",  // 469
    "ConnectStepInputLoad",  // 470
    "ConnectStepIntegrateLoad",  // 471
    "ConnectStepMeasureLoad",  // 472
    "ConnectStepMemoryLoad",  // 473
    "ConnectStepMotorLoad",  // 474
    "ConnectStepNumericLoad",  // 475
    "ConnectStepRangeLoad",  // 476
    "ConnectStepRateLoad",  // 477
    "ConnectStepScalingLoad",  // 478
    "ConnectStepSetupLoad",  // 479
    "ConnectStepSystemLoad",  // 480
    "ConnectStepUpdateLoad",  // 481
    "ConnectStepUtilityLoad",  // 482
    "ConnectStepWaveLoad",  // 483
    "",  // 484
    "",  // 485
    "SettingListExpandAll",  // 486
    "SettingListCollapseAll",  // 487
    "SettingListLevel1",  // 488
    "SettingListLevel2",  // 489
    "SettingListLevel3",  // 490
    "SettingListLevel4",  // 491
    "SettingListLevel5",  // 492
    "SettingBarSimple",  // 493
    "SettingBarDetail",  // 494
    "SettingBarTarget",  // 495
    "SettingBarView",  // 496
    "SettingBarList",  // 497
    "SettingBarCopy",  // 498
    "SettingDetailListSet",  // 499
    "SettingBarDetailNormal",  // 500
    "SettingBarDetailFavorite",  // 501
    "SettingBarDetailBoth",  // 502
    "SettingBarTargetAllAll",  // 503
    "SettingBarTargetAllW1",  // 504
    "SettingBarTargetAllW2",  // 505
    "SettingBarTargetAllW3",  // 506
    "SettingBarTargetAllW4",  // 507
    "SettingBarTargetW1El1",  // 508
    "SettingBarTargetW1El2",  // 509
    "SettingBarTargetW1El3",  // 510
    "SettingBarTargetW1El4",  // 511
    "SettingBarTargetW1El5",  // 512
    "SettingBarTargetW1El6",  // 513
    "SettingBarTargetW1El7",  // 514
    "SettingBarTargetW2El1",  // 515
    "SettingBarTargetW2El2",  // 516
    "SettingBarTargetW2El3",  // 517
    "SettingBarTargetW2El4",  // 518
    "SettingBarTargetW2El5",  // 519
    "SettingBarTargetW2El6",  // 520
    "SettingBarTargetW2El7",  // 521
    "SettingBarTargetW3El1",  // 522
    "SettingBarTargetW3El2",  // 523
    "SettingBarTargetW3El3",  // 524
    "SettingBarTargetW3El4",  // 525
    "SettingBarTargetW3El5",  // 526
    "SettingBarTargetW3El6",  // 527
    "SettingBarTargetW3El7",  // 528
    "SettingBarTargetW4El1",  // 529
    "SettingBarTargetW4El2",  // 530
    "SettingBarTargetW4El3",  // 531
    "SettingBarTargetW4El4",  // 532
    "SettingBarTargetW4El5",  // 533
    "SettingBarTargetW4El6",  // 534
    "SettingBarTargetW4El7",  // 535
    "",  // 536
    "",  // 537
    "",  // 538
    "",  // 539
    "",  // 540
    "",  // 541
    "",  // 542
    "",  // 543
    "",  // 544
    "",  // 545
    "",  // 546
    "",  // 547
    "",  // 548
    "",  // 549
    "",  // 550
    "",  // 551
    "",  // 552
    "",  // 553
    "",  // 554
    "",  // 555
    "",  // 556
    "",  // 557
    "SettingBaseFavorite",  // 558
    "SettingBasePrev",  // 559
    "SettingBaseNext",  // 560
    "SettingTreeCommon",  // 561
    "SettingTreeElement",  // 562
    "NumManualExec",  // 563
    "NumHeadNo",  // 564
    "NumHeadFunction",  // 565
    "NumHeadElement",  // 566
    "NumHeadOrder",  // 567
    "NumHeadQxid",  // 568
    "NumHeadData",  // 569
    "NumHeadMax",  // 570
    "NumHeadMin",  // 571
    "NumHeadUnits",  // 572
    "NumTitle",  // 573
    "NumDetailTitle",  // 574
    "NumDetailConfig",  // 575
    "NumDetailItems",  // 576
    "NumDetailFont",  // 577
    "NumDetailText",  // 578
    "NumDetailBackground",  // 579
    "NumDetailAutoSaving",  // 580
    "NumDetailSaveOff",  // 581
    "NumDetailSaveAuto",  // 582
    "NumDetailSaveManual",  // 583
    "NumDetailInterval",  // 584
    "NumDetailIntervalUpdaterate",  // 585
    "NumDetailIntervalCustom",  // 586
    "NumDetailStopTimer",  // 587
    "NumDetailComment",  // 588
    "NumDetailFile",  // 589
    "NumDetailSavePath",  // 590
    "NumDetailChange",  // 591
    "NumDetailAutoNaming",  // 592
    "NumDetailFilename",  // 593
    "NumDetailLineCount",  // 594
    "NumItemTitle",  // 595
    "NumItemFunction",  // 596
    "NumItemAll",  // 597
    "NumItemSelect",  // 598
    "NumItemSet",  // 599
    "NumItemElement",  // 600
    "NumItemOrder",  // 601
    "NumItemOrderStart",  // 602
    "NumItemOrderEnd",  // 603
    "NumItemQxid",  // 604
    "NumItemStartPosition",  // 605
    "NumHarmonics",  // 606
    "NumDelta",  // 607
    "NumMotor",  // 608
    "NumAux",  // 609
    "NumSigma",  // 610
    "NumNormalFunction",  // 611
    "NumHarmonicsFunction",  // 612
    "NumDeltaMeasure",  // 613
    "NumUserFunction",  // 614
    "NumTimeStamp",  // 615
    "NumSet1",  // 616
    "NumSet2",  // 617
    "NumSet3",  // 618
    "NumSet4",  // 619
    "NumSet5",  // 620
    "NumSet6",  // 621
    "NumSet7",  // 622
    "NumSet8",  // 623
    "NumSet9",  // 624
    "NumSet10",  // 625
    "NumlistHeadOrder",  // 626
    "NumlistTitle",  // 627
    "NumlistFont",  // 628
    "NumlistText",  // 629
    "NumlistBackground",  // 630
    "NumlistFunction",  // 631
    "NumlistElement",  // 632
    "NumlistOrder",  // 633
    "NumlistItemTrace",  // 634
    "NumlistItemFunction",  // 635
    "NumlistItemElement",  // 636
    "NumlistOrderCondition",  // 637
    "NumlistUsual",  // 638
    "NumlistOdd",  // 639
    "NumlistEven",  // 640
    "NumlistRanking",  // 641
    "NumlistRange",  // 642
    "NumlistGroup",  // 643
    "NumlistGroupPer",  // 644
    "NumlistGroupType",  // 645
    "NumlistCustom",  // 646
    "",  // 647
    "",  // 648
    "",  // 649
    "SettingChoiceNone",  // 650
    "",  // 651
    "",  // 652
    "",  // 653
    "",  // 654
    "",  // 655
    "",  // 656
    "",  // 657
    "",  // 658
    "",  // 659
    "SettingAveragingTypeExponent",  // 660
    "SettingAveragingTypeLinear",  // 661
    "SettingSensorOthers",  // 662
    "MessageSettingsFileNotApplied",  // 663
    "MessageSettingsFileStoppedAt",  // 664
    "MessageSettingsFileMissing",  // 665
    "MessageSettingsFileValuesSkipped",  // 666
    "MessageSettingsFileLoadCancelled",  // 667
    "MessageConnectLoading",  // 668
    "SettingChoiceAll",  // 669
    "SettingChoiceBar",  // 670
    "SettingChoiceBoth",  // 671
    "SettingChoiceConstant",  // 672
    "SettingChoiceCurrent",  // 673
    "SettingChoiceCustom",  // 674
    "SettingChoiceEfficiency",  // 675
    "SettingChoiceMatrix",  // 676
    "SettingChoiceNormal",  // 677
    "SettingChoiceNumeric",  // 678
    "SettingChoiceSigma",  // 679
    "SettingChoiceTrend",  // 680
    "SettingChoiceTrigger",  // 681
    "SettingChoiceVector",  // 682
    "SettingChoiceVoltage",  // 683
    "SettingChoiceWave",  // 684
    "",  // 685
    "",  // 686
    "",  // 687
    "",  // 688
    "",  // 689
    "",  // 690
    "",  // 691
    "",  // 692
    "",  // 693
    "",  // 694
    "",  // 695
    "",  // 696
    "",  // 697
    "",  // 698
    "",  // 699
    "",  // 700
    "",  // 701
    "",  // 702
    "NummatrixHeadFunction",  // 703
    "NummatrixHeadElement",  // 704
    "NummatrixHeadUnits",  // 705
    "NummatrixTitle",  // 706
    "NummatrixFont",  // 707
    "NummatrixtText",  // 708
    "NummatrixBackground",  // 709
    "NummatrixMeasureMode",  // 710
    "TrendTitle",  // 711
    "TrendAutoScale",  // 712
    "TrendScaleValue",  // 713
    "TrendWindows",  // 714
    "TrendGraticule",  // 715
    "TrendTdiv",  // 716
    "TrendItemTrace",  // 717
    "TrendItemFunction",  // 718
    "TrendItemElement",  // 719
    "TrendItemOrder",  // 720
    "TrendItemQxid",  // 721
    "TrendItemWindow",  // 722
    "TrendItemUpper",  // 723
    "TrendItemLower",  // 724
    "TrendItemColor",  // 725
    "BarTitle",  // 726
    "BarOrder",  // 727
    "BarStart",  // 728
    "BarEnd",  // 729
    "BarItemFunction",  // 730
    "BarItemElement",  // 731
    "BarItemVzoom",  // 732
    "BarItemYScaleType",  // 733
    "BarItemColor",  // 734
    "BarItemLogarithm",  // 735
    "BarItemLinear",  // 736
    "WaveTitle",  // 737
    "WaveAutoScale",  // 738
    "WaveScaleValue",  // 739
    "WaveWindows",  // 740
    "WaveGraticule",  // 741
    "WaveObservation",  // 742
    "WaveItemCh",  // 743
    "WaveItemWindow",  // 744
    "WaveItemVzoom",  // 745
    "WaveItemUpper",  // 746
    "WaveItemLower",  // 747
    "WaveItemPosition",  // 748
    "WaveItemColor",  // 749
    "VectorTitle",  // 750
    "VectorNumeric",  // 751
    "VectorItemObject",  // 752
    "VectorItemUmag",  // 753
    "VectorItemImag",  // 754
    "ToolbarViewStatic",  // 755
    "ToolbarNumeric",  // 756
    "ToolbarNumericList",  // 757
    "ToolbarNumericMatrix",  // 758
    "ToolbarWave",  // 759
    "ToolbarTrend",  // 760
    "ToolbarBar",  // 761
    "ToolbarVector",  // 762
    "ToolbarCascade",  // 763
    "ToolbarTile",  // 764
    "ToolbarMeasureStatic",  // 765
    "ToolbarStart",  // 766
    "ToolbarStop",  // 767
    "ToolbarUpdate",  // 768
    "ToolbarIntegStatic",  // 769
    "ToolbarIntegStart",  // 770
    "ToolbarIntegStop",  // 771
    "ToolbarIntegReset",  // 772
    "ToolbarIntegSetup",  // 773
    "ToolbarNull",  // 774
    "ToolbarSetup",  // 775
    "ToolbarSave",  // 776
    "ToolbarToolbar",  // 777
    "RibbonIntegStatus",  // 778
    "RibbonIntegObject",  // 779
    "RibbonIntegStart",  // 780
    "RibbonIntegStop",  // 781
    "RibbonIntegReset",  // 782
    "SetupMenuNumeric",  // 783
    "SetupMenuNumericDetail",  // 784
    "SetupMenuNumericItemSetting",  // 785
    "SetupMenuNumericList",  // 786
    "SetupMenuNumericMatrix",  // 787
    "SetupMenuWave",  // 788
    "SetupMenuTrend",  // 789
    "SetupMenuBar",  // 790
    "SetupMenuVector",  // 791
    "SetupMenuSaveLayout",  // 792
    "SetupMenuLoadLayout",  // 793
    "SetupMenuLoadLayoutMain",  // 794
    "SetupMenuLoadLayoutSamples",  // 795
    "SetupMenuLoadLayoutUser",  // 796
    "SetupMenuSaveMeasureData",  // 797
    "SaveMenuNumeric",  // 798
    "SaveMenuNumericList",  // 799
    "SaveMenuNumericMatrix",  // 800
    "SaveMenuWave",  // 801
    "SaveMenuTrend",  // 802
    "SaveMenuBar",  // 803
    "SaveMenuVector",  // 804
    "SaveMenuScreen",  // 805
    "SaveMenuWaveCsv",  // 806
    "NullOff",  // 807
    "NullOn",  // 808
    "NullSetup",  // 809
    "IntegrationTitle",  // 810
    "",  // 811
    "IntegrationMode",  // 812
    "IntegrationAutoCal",  // 813
    "IntegrationTimer",  // 814
    "IntegrationReserveTime",  // 815
    "IntegrationCurrentTime",  // 816
    "IntegrationStart",  // 817
    "IntegrationEnd",  // 818
    "IntegrationDaTimer",  // 819
    "IntegrationWPtype",  // 820
    "IntegrationQmode",  // 821
    "IntegrationItem",  // 822
    "IntegrationType",  // 823
    "IntegrationElement",  // 824
    "IntegrationSubTimer",  // 825
    "IntegrationSubReserveTime",  // 826
    "IntegrationSubStartDate",  // 827
    "IntegrationSubStartTime",  // 828
    "IntegrationSubEndDate",  // 829
    "IntegrationSubEndTime",  // 830
    "IntegrationSubWPType",  // 831
    "IntegrationSubQMode",  // 832
    "",  // 833
    "",  // 834
    "",  // 835
    "",  // 836
    "",  // 837
    "",  // 838
    "",  // 839
    "",  // 840
    "",  // 841
    "",  // 842
    "",  // 843
    "",  // 844
    "MessageError_DemoPortInUse",  // 845
    "MessageConnectWaitReply",  // 846
    "MessageError_ConnectNoAnswer",  // 847
    "FileMethod",  // 848
    "FileMethod1",  // 849
    "FileMethod2",  // 850
    "FileMethod3",  // 851
    "FileInformation",  // 852
    "FileInformationComment",  // 853
    "FileInformationLocation",  // 854
    "FileInformationAutoName",  // 855
    "FileInformationFileName",  // 856
    "FileInformationSelectFolderTitle",  // 857
    "FileInformationSelectFolder",  // 858
    "FileItemDate",  // 859
    "FileItemComment",  // 860
    "FileItemPelmoraSetting",  // 861
    "FileItemEquipmentSetting",  // 862
    "FileItemMeasureData",  // 863
    "FileItemModel",  // 864
    "FileItemSerialNo",  // 865
    "FileItemFileName",  // 866
    "FileItemModule",  // 867
    "HelpMenuUsersManual",  // 868
    "HelpMenuAlterationsManual",  // 869
    "HelpMenuEquipmentManual",  // 870
    "HelpMenuEquipmentStartGuide",  // 871
    "HelpMenuEquipmentUsersManual",  // 872
    "HelpMenuEquipmentCommunication",  // 873
    "HelpMenuEquipmentUsersOperation",  // 874
    "HelpMenuEquipmentUsersFeatures",  // 875
    "HelpMenuEquipmentGettinStart",  // 876
    "HelpMenuAbout",  // 877
    "HelpMenuChangeLanguage",  // 878
    "HelpMenuLanguageEditor",  // 879
    "HelpMenuChangeLanguageEnglish",  // 880
    "HelpMenuChangeLanguageJapanese",  // 881
    "HelpMenuChangeLanguageChineseSimplified",  // 882
    "HelpMenuChangeLanguageChineseTraditional",  // 883
    "HelpMenuChangeLanguageArabic",  // 884
    "HelpMenuChangeLanguageGerman",  // 885
    "HelpMenuChangeLanguageSpanish",  // 886
    "HelpMenuChangeLanguageFrench",  // 887
    "HelpMenuChangeLanguageItalian",  // 888
    "HelpMenuChangeLanguageKorean",  // 889
    "HelpMenuChangeLanguageHungarian",  // 890
    "HelpMenuChangeLanguageIndonesian",  // 891
    "HelpMenuChangeLanguagePortuguese",  // 892
    "HelpMenuChangeLanguageRussian",  // 893
    "HelpMenuChangeLanguageFinnish",  // 894
    "HelpMenuChangeLanguageSwedish",  // 895
    "HelpMenuChangeLanguageThai",  // 896
    "HelpMenuChangeLanguageCustom",  // 897
    "MessageError_NoPdfViewer",  // 898
    "MessageConnectCancelling",  // 899
    "MessageWaitReply",  // 900
    "MessageWaitCancelling",  // 901
    "",  // 902
    "LanguageTitle",  // 903
    "LanguageLoad",  // 904
    "LanguageSave",  // 905
    "LanguageSearch",  // 906
    "LanguageHeadNo",  // 907
    "LanguageHeadSection",  // 908
    "LanguageHeadComment",  // 909
    "LanguageHeadOriginal",  // 910
    "LanguageHeadCurrent",  // 911
    "ButtonOK",  // 912
    "ButtonCancel",  // 913
    "ButtonApply",  // 914
    "ButtonYes",  // 915
    "ButtonNo",  // 916
    "ButtonDefault",  // 917
    "ButtonFolder",  // 918
    "ButtonSave",  // 919
    "ButtonLoad",  // 920
    "ButtonCheck",  // 921
    "ButtonDeviceSearch",  // 922
    "ButtonClose",  // 923
    "ButtonAbort",  // 924
    "MessageInfo_AppExit",  // 925
    "MessageInfo_EqSetting",  // 926
    "MessageInfo_QxSetting",  // 927
    "MessageInfo_DuplicateFile",  // 928
    "MessageInfo_EqCopy",  // 929
    "MessageInfo_LanguageChange",  // 930
    "MessageInfo_EqInitialize",  // 931
    "MessageInfo_StringNotFound",  // 932
    "MessageInfo_SettingRequest",  // 933
    "MessageInfo_DoNotShowAgain",  // 934
    "MessageInfo_ManySearch",  // 935
    "MessageInfo_Expression",  // 936
    "MessageError_SearchEquipment",  // 937
    "MessageError_IntegrateTimer",  // 938
    "MessageError_WriteUpdateRate",  // 939
    "MessageError_WriteStopTimer",  // 940
    "MessageError_DaOutputTimer",  // 941
    "MessageError_WaveObserve",  // 942
    "MessageError_DeviceSearch",  // 943
    "MessageError_DeviceDriverSearch",  // 944
    "MessageError_ApplicatioVersion",  // 945
    "MessageError_EquipmentVersion",  // 946
    "MessageError_ConfigLoading",  // 947
    "MessageError_ConfigSaving",  // 948
    "MessageError_FilenameCharactor",  // 949
    "MessageError_InputFilename",  // 950
    "MessageError_EquipmentMatch",  // 951
    "MessageError_EquipmentUsb",  // 952
    "MessageError_RangeValue",  // 953
    "MessageError_EquipmentOnlyOne",  // 954
    "MessageError_EquipmentSameModel",  // 955
    "MessageError_OriginalLanguageFile",  // 956
    "MessageInfo_SaveFile",  // 957
    "MessageInfo_LoadFile",  // 958
    "MessageError_SaveFile",  // 959
    "MessageError_LoadFile",  // 960
    "MessageError_OverCurrent",  // 961
    "MessageError_Integration",  // 962
    "MessageError_Integration_To_Auto",  // 963
    "MessageError_Integration_To_ElInd_RangeFix",  // 964
    "MessageError_Integration_Auto_Off",  // 965
    "MessageError_UpdateStopTime",  // 966
    "MessageError_FileNotExist",  // 967
    "MessageError_FolderNotExist",  // 968
    "MessageError_FileReadOnly",  // 969
    "MessageError_FileAlreadyOpened",  // 970
    "MessageError_EquipmentConnection",  // 971
    "MessageError_CommErrMeasure",  // 972
    "MessageError_PeakOver",  // 973
    "MessageError_PllSync",  // 974
    "MessageError_StopPeakOver",  // 975
    "MessageError_StopPllSync",  // 976
    "MessageError_EquipmentFailure",  // 977
    "MessageError_SerialNotMatch",  // 978
    "MessageError_DataContinuity",  // 979
    "MessageInfo_SearchEquipment",  // 980
    "MessageInfo_SearchEquipmentWait",  // 981
    "MessageInfo_EquipmentInitialize",  // 982
    "MessageInfo_LoadApplication",  // 983
    "MessageInfo_LoadEquipment",  // 984
    "MessageInfo_MeasureDataOutput",  // 985
    "MessageInfo_SaveScreenshot",  // 986
    "MessageInfo_SaveEquipment",  // 987
    "MessageInfo_IntegStart",  // 988
    "MessageInfo_EqErrorCancel",  // 989
    "MessageError_ManualSearchParameter",  // 990
    "MessageError_SearchConnectDeviceMore",  // 991
    "MessageError_SearchConnectDeviceMax",  // 992
    "MessageError_SearchConnectionType",  // 993
    "MessageError_SearchDeviceType",  // 994
    "MessageError_SearchMasterDeviceNotExist",  // 995
    "MessageError_SettingExpression",  // 996
    "MessageError_ModelDifferent",  // 997
    "MessageError_OptionDifferent",  // 998
    "MessageError_SerialDifferent",  // 999
    "MessageError_FWVersionDifferent",  // 1000
    "MessageError_ElementDifferent",  // 1001
    "MessageError_InputValue",  // 1002
    "MessageError_InputValue2",  // 1003
    "MessageError_WiringDifferentType",  // 1004
    "MessageError_WiringFirstSelectedElement",  // 1005
    "MessageError_WiringElementNotAssigned",  // 1006
    "MessageError_EquipKindDifferent",  // 1007
    "MessageError_SettingCharaterInvalid",  // 1008
    "MessageError_SettingConstValMax",  // 1009
    "MessageError_IntegrationTimer",  // 1010
    "MessageError_IntegrationRunning",  // 1011
    "MessageError_IntegrationAfterTime",  // 1012
    "MessageError_IntegrationProgressStart",  // 1013
    "MessageError_IntegrationPower",  // 1014
    "MessageError_IntegrationProgressStop",  // 1015
    "MessageError_IntegrationProgressReset",  // 1016
    "MessageError_IntegrationPeakOver",  // 1017
    "MessageError_IntegrationContinuousZero",  // 1018
    "MessageError_IntegrationRealtimeEndtime",  // 1019
    "MessageError_ConnectQX8500EMode",  // 1020
    "MessageError_ConnectQX8500Mode",  // 1021
    "MessageError_ConnectQX400E_QX400Mode",  // 1022
    "MessageError_ConnectQX400E_QX100Mode",  // 1023
    "MessageError_ConnectQX7300E_QX7300Mode",  // 1024
    "MessageError_ConnectQX7300E_QX7100Mode",  // 1025
    "MessageError_ConnectQX9600_QX8500EMode",  // 1026
    "MessageError_ConnectQX9600_QX8500Mode",  // 1027
    "MessageError_ConnectQX9600_QX7300EMode",  // 1028
    "MessageError_ConnectQX9600_QX7300Mode",  // 1029
    "MessageError_ConnectQX9600_QX7100Mode",  // 1030
    "MessageError_ConnectFWWVersion",  // 1031
    "MessageError_ReconnectTitle",  // 1032
    "MessageError_ReconnectMeasure",  // 1033
    "MessageError_ReconnectSeriousErr",  // 1034
    "MessageError_ProtectRange",  // 1035
    "MessageError_MeasureBusy",  // 1036
    "MessageError_WaveobservationIntegration",  // 1037
    "MessageError_GramUnmatched",  // 1038
    "MessageError_LimitNumber",  // 1039
    "DemoHelpMenuManual",  // 1040
    "DemoButtonExit",  // 1041
    "DemoItemTitle",  // 1042
    "HelpMenuChangeLanguageKind",  // 1043
};

// Group and id together identify a text: id 13 is "Connect" in group 2 and "Setting" in group 3.
// Ids need not ascend inside a group, because BuiltInLangTextMap sorts rows by key; {2, 454}
// becomes (2 << 16) | 454 = 131526. If a key occurs twice, its first row wins. Groups 10, 11 and
// 19 have no rows. The English of rows {2, 456} to {2, 483} is also what ConnectStepText searches
// by, so rewording one leaves a step named by the old text untranslated. Keep %s and %d in the
// same order in both languages.
const LangTextRow kTextRows[] = {
    {0, 14, u"Numeric", u"数値"},
    {0, 15, u"NumericList", u"数値リスト"},
    {0, 16, u"NumericMatrix", u"数値マトリクス"},
    {0, 17, u"Wave", u"波形"},
    {0, 18, u"Trend", u"トレンド"},
    {0, 19, u"Bar", u"バーグラフ"},
    {0, 20, u"Vector", u"ベクトル"},
    {1, 21, u"Connect", u"接続"},
    {1, 22, u"Setting", u"設定"},
    {1, 23, u"Measure", u"測定"},
    {1, 25, u"File", u"ファイル"},
    {1, 26, u"Help", u"ヘルプ"},
    {1, 27, u"Exit", u"終了"},
    {2, 13, u"Connect", u"接続"},
    {2, 28, u"Connection Condition", u"接続条件"},
    {2, 29, u"New Connection", u"新規接続"},
    {2, 31, u"Same Condition as Last Execution", u"前回と同じ条件"},
    {2, 32, u"Equipment List", u"機器一覧"},
    {2, 33, u"Device Search", u"機器検索"},
    {2, 34, u"Manual Search...", u"手動検索..."},
    {2, 36, u"Communication Setting...", u"通信設定..."},
    {2, 37, u"Connection", u"接続"},
    {2, 38, u"Start Online Connection", u"オンライン接続開始"},
    {2, 39, u"Stop Online Connection", u"オンライン接続停止"},
    {2, 40, u"Serial", u"シリアル"},
    {2, 41, u"Model", u"形名"},
    {2, 42, u"Status", u"状態"},
    {2, 43, u"Serial", u"シリアル"},
    {2, 44, u"Model", u"形名"},
    {2, 45, u"Option", u"オプション"},
    {2, 46, u"Version", u"バージョン"},
    {2, 47, u"Connect", u"接続"},
    {2, 48, u"Address", u"アドレス"},
    {2, 49, u"Port", u"ポート"},
    {2, 50, u"Communication Setting", u"通信設定"},
    {2, 51, u"No", u"No"},
    {2, 52, u"Serial", u"シリアル"},
    {2, 53, u"Model", u"形名"},
    {2, 54, u"View the warning message.", u"警告メッセージを表示する。"},
    {2, 55, u"Select BaudRate", u"ボーレート選択"},
    {2, 56, u"Baud rate selection for device search", u"機器検索に使うボーレートの選択"},
    {2, 57, u"Manual Search", u"手動検索"},
    {2, 58, u"Communication", u"通信"},
    {2, 59, u"Model", u"形名"},
    {2, 60, u"Direct Setting", u"直接設定"},
    {2, 61, u"Range Setting", u"範囲設定"},
    {2, 62, u"Search Result", u"検索結果"},
    {2, 63, u"Model", u"形名"},
    {2, 64, u"Serial", u"シリアル"},
    {2, 65, u"Communication", u"通信"},
    {2, 66, u"Address", u"アドレス"},
    {2, 67, u"Remote", u"リモート"},
    {2, 454, u"Success", u"成功"},
    {2, 455, u"Connect Error", u"接続エラー"},
    {2, 456, u"Trend Item", u"トレンド項目"},
    {2, 457, u"Numeric List Item", u"数値リスト項目"},
    {2, 458, u"Acquisition Load", u"取込設定の読込"},
    {2, 459, u"Aoutput Load", u"アナログ出力の読込"},
    {2, 460, u"Aux Load", u"AUXの読込"},
    {2, 461, u"Averaging Load", u"アベレージングの読込"},
    {2, 462, u"Communication Load", u"通信の読込"},
    {2, 463, u"Cursor Load", u"カーソルの読込"},
    {2, 464, u"Cycle Load", u"サイクルの読込"},
    {2, 465, u"DAOutput Load", u"D/A出力の読込"},
    {2, 466, u"Display Load", u"表示の読込"},
    {2, 467, u"Filter Load", u"フィルタの読込"},
    {2, 468, u"HSpeed Load", u"高速データの読込"},
    {2, 469, u"Harmonics Load", u"高調波の読込"},
    {2, 470, u"Input Load", u"入力の読込"},
    {2, 471, u"Integrate Load", u"積算の読込"},
    {2, 472, u"Measure Load", u"測定の読込"},
    {2, 473, u"Memory Load", u"メモリの読込"},
    {2, 474, u"Motor Load", u"モーターの読込"},
    {2, 475, u"Numeric Load", u"数値の読込"},
    {2, 476, u"Range Load", u"レンジの読込"},
    {2, 477, u"Rate Load", u"データ更新周期の読込"},
    {2, 478, u"Scaling Load", u"スケーリングの読込"},
    {2, 479, u"Setup Load", u"セットアップの読込"},
    {2, 480, u"System Load", u"システムの読込"},
    {2, 481, u"Update Load", u"更新の読込"},
    {2, 482, u"Utility Load", u"ユーティリティの読込"},
    {2, 483, u"Wave Load", u"波形の読込"},
    {3, 13, u"Setting", u"設定"},
    {3, 68, u"Measure Mode", u"測定モード"},
    {3, 69, u"Setting", u"設定"},
    {3, 70, u"Setup", u"セットアップ"},
    {3, 71, u"Wiring", u"結線"},
    {3, 72, u"SigmaA", u"ΣA"},
    {3, 73, u"SigmaB", u"ΣB"},
    {3, 74, u"SigmaC", u"ΣC"},
    {3, 75, u"Pattern", u"パターン"},
    {3, 76, u"Pattern", u"パターン"},
    {3, 77, u"Pattern", u"パターン"},
    {3, 78, u"Element", u"エレメント"},
    {3, 79, u"Element", u"エレメント"},
    {3, 80, u"Element", u"エレメント"},
    {3, 81, u"Element Independent", u"エレメント独立"},
    {3, 82, u"Wiring Compensation", u"結線補正"},
    {3, 83, u"UpdateRate", u"データ更新周期"},
    {3, 84, u"Timeout", u"タイムアウト"},
    {3, 85, u"Sync Source Settings", u"同期ソース設定"},
    {3, 86, u"Rectifier", u"整流方式"},
    {3, 87, u"Level", u"レベル"},
    {3, 88, u"Voltage", u"電圧"},
    {3, 89, u"Current", u"電流"},
    {3, 90, u"Sensor", u"センサ"},
    {3, 91, u"FreqFilter", u"周波数フィルタ"},
    {3, 92, u"SyncSrc", u"同期ソース"},
    {3, 93, u"SyncSrc", u"同期ソース"},
    {3, 94, u"(AUTO is used)", u"(AUTO使用中)"},
    {3, 98, u"SyncSrc", u"同期ソース"},
    {3, 99, u"Math", u"演算"},
    {3, 100, u"MaxHold", u"最大値ホールド"},
    {3, 101, u"Averaging", u"アベレージング"},
    {3, 102, u"Averaging", u"アベレージング"},
    {3, 103, u"Type", u"タイプ"},
    {3, 104, u"Count", u"回数"},
    {3, 105, u"Count", u"減衰定数"},
    {3, 106, u"Count", u"平均回数"},
    {3, 107, u"Filter", u"フィルタ"},
    {3, 108, u"LineFilter", u"ラインフィルタ"},
    {3, 109, u"FreqFilter", u"周波数フィルタ"},
    {3, 110, u"Advanced Settings", u"詳細設定"},
    {3, 111, u"Type", u"タイプ"},
    {3, 112, u"AAF(1MHz)", u"AAF(1MHz)"},
    {3, 113, u"DLF(Normal)", u"DLF(ノーマル)"},
    {3, 114, u"DLF(Harmonics)", u"DLF(高調波)"},
    {3, 115, u"FreqFilter(Sync Source/Freq Measurement)", u"周波数フィルタ(同期ソース/周波数測定)"},
    {3, 116, u"Advanced Settings", u"詳細設定"},
    {3, 117, u"High Pass Filter", u"ハイパスフィルタ"},
    {3, 118, u"Rectifier Voltage", u"整流方式 電圧"},
    {3, 119, u"Rectifier Current", u"整流方式 電流"},
    {3, 120, u"Level Voltage", u"レベル 電圧"},
    {3, 121, u"Level Current", u"レベル 電流"},
    {3, 122, u"Freq2 Measurement", u"周波数2測定"},
    {3, 123, u"High Pass Filter", u"ハイパスフィルタ"},
    {3, 124, u"Level Voltage", u"レベル 電圧"},
    {3, 125, u"Level Current", u"レベル 電流"},
    {3, 126, u"Filter Detail Setting", u"フィルタ詳細設定"},
    {3, 127, u"Detail Setting", u"詳細設定"},
    {3, 128, u"Scaling", u"スケーリング"},
    {3, 129, u"Scaling", u"スケーリング"},
    {3, 130, u"VT Ratio", u"VT比"},
    {3, 131, u"CT Ratio", u"CT比"},
    {3, 132, u"Scaling Factor", u"電力係数"},
    {3, 135, u"Sensor Ratio(mV/A)", u"センサ換算比(mV/A)"},
    {3, 136, u"Each", u"個別"},
    {3, 137, u"All", u"全て"},
    {3, 138, u"Element1", u"エレメント1"},
    {3, 139, u"Element2", u"エレメント2"},
    {3, 140, u"Element3", u"エレメント3"},
    {3, 141, u"Detail", u"詳細"},
    {3, 142, u"Display", u"表示"},
    {3, 143, u"Display Mode", u"表示モード"},
    {3, 144, u"Display1", u"表示1"},
    {3, 145, u"Display2", u"表示2"},
    {3, 146, u"Numeric", u"数値"},
    {3, 147, u"Format", u"表示形式"},
    {3, 148, u"Page No", u"ページ番号"},
    {3, 149, u"Wave", u"波形"},
    {3, 150, u"Format", u"表示形式"},
    {3, 151, u"Time/div", u"Time/div"},
    {3, 152, u"Trigger Settings", u"トリガ設定"},
    {3, 153, u"Mode", u"モード"},
    {3, 154, u"Source", u"ソース"},
    {3, 155, u"Slope", u"スロープ"},
    {3, 156, u"Level", u"レベル"},
    {3, 157, u"Display Settings", u"表示設定"},
    {3, 158, u"Interpolate", u"補間"},
    {3, 159, u"Graticule", u"目盛線"},
    {3, 160, u"Scale Value", u"目盛値"},
    {3, 161, u"Wave Label", u"波形ラベル"},
    {3, 163, u"Trend", u"トレンド"},
    {3, 164, u"Format", u"表示形式"},
    {3, 165, u"Time/div", u"Time/div"},
    {3, 166, u"Clear Trend", u"トレンドクリア"},
    {3, 167, u"Execute", u"実行"},
    {3, 168, u"Display Settings", u"表示設定"},
    {3, 169, u"Interpolate", u"補間"},
    {3, 170, u"Graticule", u"目盛線"},
    {3, 171, u"Scale Value", u"目盛値"},
    {3, 172, u"Wave Label", u"波形ラベル"},
    {3, 175, u"Bar", u"バーグラフ"},
    {3, 176, u"Format", u"表示形式"},
    {3, 177, u"Start Order", u"開始次数"},
    {3, 178, u"End Order", u"終了次数"},
    {3, 181, u"Vector", u"ベクトル"},
    {3, 182, u"Format", u"表示形式"},
    {3, 183, u"Numeric", u"数値"},
    {3, 185, u"Trigger", u"トリガ"},
    {3, 186, u"Display Settings", u"表示設定"},
    {3, 187, u"DisplaySettings", u"表示設定"},
    {3, 188, u"Normal", u"通常"},
    {3, 189, u"Harmonics", u"高調波"},
    {3, 190, u"Function", u"ファンクション"},
    {3, 191, u"Element", u"エレメント"},
    {3, 192, u"Order", u"次数"},
    {3, 193, u"Resolution", u"分解能"},
    {3, 194, u"Memory", u"メモリ"},
    {3, 195, u"File", u"ファイル"},
    {3, 196, u"Save", u"保存"},
    {3, 197, u"Load", u"読込"},
    {3, 198, u"Utility", u"ユーティリティ"},
    {3, 199, u"CrestFactor", u"クレストファクタ"},
    {3, 200, u"Initialize Settings", u"設定の初期化"},
    {3, 201, u"Execute", u"実行"},
    {3, 202, u"Harmonics", u"高調波"},
    {3, 203, u"Min Order", u"最小次数"},
    {3, 204, u"Max Order", u"最大次数"},
    {3, 205, u"PLL Source", u"PLLソース"},
    {3, 206, u"Thd Formula", u"THD演算式"},
    {3, 207, u"Harmonics Group", u"高調波グループ"},
    {3, 208, u"Harmonics Group Select", u"高調波グループ選択"},
    {3, 209, u"Element1", u"エレメント1"},
    {3, 210, u"Element2", u"エレメント2"},
    {3, 211, u"Element3", u"エレメント3"},
    {3, 212, u"Element4", u"エレメント4"},
    {3, 213, u"Element5", u"エレメント5"},
    {3, 214, u"Element6", u"エレメント6"},
    {3, 216, u"Harmonics1", u"高調波1"},
    {3, 217, u"Harmonics2", u"高調波2"},
    {3, 218, u"PLL Source", u"PLLソース"},
    {3, 219, u"Min Order", u"最小次数"},
    {3, 220, u"Max Order", u"最大次数"},
    {3, 221, u"Thd Formula", u"THD演算式"},
    {3, 222, u"FFT Points", u"FFTポイント数"},
    {3, 223, u"D/A Output", u"D/A出力"},
    {3, 224, u"Item", u"項目"},
    {3, 225, u"Ch", u"Ch"},
    {3, 226, u"Function", u"ファンクション"},
    {3, 227, u"Element", u"エレメント"},
    {3, 228, u"Preset", u"プリセット"},
    {3, 229, u"Normal", u"通常"},
    {3, 230, u"Integration", u"積算"},
    {3, 231, u"Rated Time", u"定格時間"},
    {3, 232, u"Order", u"次数"},
    {3, 233, u"RangeMode", u"レンジモード"},
    {3, 234, u"Max", u"最大"},
    {3, 235, u"Min", u"最小"},
    {3, 236, u"Ch1", u"Ch1"},
    {3, 237, u"Ch2", u"Ch2"},
    {3, 238, u"Ch3", u"Ch3"},
    {3, 239, u"Ch4", u"Ch4"},
    {3, 240, u"Ch5", u"Ch5"},
    {3, 241, u"Ch6", u"Ch6"},
    {3, 242, u"Ch7", u"Ch7"},
    {3, 243, u"Ch8", u"Ch8"},
    {3, 244, u"Ch9", u"Ch9"},
    {3, 245, u"Ch10", u"Ch10"},
    {3, 246, u"Ch11", u"Ch11"},
    {3, 247, u"Ch12", u"Ch12"},
    {3, 248, u"Ch13", u"Ch13"},
    {3, 249, u"Ch14", u"Ch14"},
    {3, 250, u"Ch15", u"Ch15"},
    {3, 251, u"Ch16", u"Ch16"},
    {3, 252, u"Ch17", u"Ch17"},
    {3, 253, u"Ch18", u"Ch18"},
    {3, 254, u"Ch19", u"Ch19"},
    {3, 255, u"Ch20", u"Ch20"},
    {3, 256, u"Range", u"レンジ"},
    {3, 257, u"Voltage", u"電圧"},
    {3, 258, u"Current", u"電流"},
    {3, 259, u"Voltage Mode", u"電圧モード"},
    {3, 260, u"Current Mode", u"電流モード"},
    {3, 261, u"Config", u"構成"},
    {3, 262, u"Auto Range", u"オートレンジ"},
    {3, 263, u"Ext Sensor", u"外部センサ"},
    {3, 264, u"Range", u"レンジ"},
    {3, 265, u"Used", u"使用"},
    {3, 266, u"Voltage Range Configuration", u"電圧レンジ構成"},
    {3, 267, u"Current Range Configuration", u"電流レンジ構成"},
    {3, 268, u"Direct Input", u"直接入力"},
    {3, 269, u"Ext Sensor Input", u"外部センサ入力"},
    {3, 270, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 271, u"Range Configuration", u"レンジ構成"},
    {3, 272, u"Voltage Range", u"電圧レンジ"},
    {3, 273, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 274, u"Current Range", u"電流レンジ"},
    {3, 275, u"Input Element(50A)", u"入力エレメント(50A)"},
    {3, 276, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 277, u"Input Element(5A)", u"入力エレメント(5A)"},
    {3, 278, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 279, u"Input Element(Sensor)", u"入力エレメント(センサ)"},
    {3, 280, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 281, u"Input Element(External)", u"入力エレメント(外部)"},
    {3, 282, u"Peak Over Jump", u"ピークオーバージャンプ"},
    {3, 283, u"Input Element(Direct)", u"入力エレメント(直接)"},
    {3, 286, u"User Define Function", u"ユーザー定義ファンクション"},
    {3, 287, u"F1", u"F1"},
    {3, 288, u"F2", u"F2"},
    {3, 289, u"F3", u"F3"},
    {3, 290, u"F4", u"F4"},
    {3, 291, u"F5", u"F5"},
    {3, 292, u"F6", u"F6"},
    {3, 293, u"F7", u"F7"},
    {3, 294, u"F8", u"F8"},
    {3, 295, u"F9", u"F9"},
    {3, 296, u"F10", u"F10"},
    {3, 297, u"F11", u"F11"},
    {3, 298, u"F12", u"F12"},
    {3, 299, u"F13", u"F13"},
    {3, 300, u"F14", u"F14"},
    {3, 301, u"F15", u"F15"},
    {3, 302, u"F16", u"F16"},
    {3, 303, u"F17", u"F17"},
    {3, 304, u"F18", u"F18"},
    {3, 305, u"F19", u"F19"},
    {3, 306, u"F20", u"F20"},
    {3, 307, u"State", u"状態"},
    {3, 308, u"Function", u"ファンクション"},
    {3, 309, u"Name", u"名前"},
    {3, 310, u"Unit", u"単位"},
    {3, 311, u"Expression", u"演算式"},
    {3, 314, u"Wave", u"波形"},
    {3, 315, u"Time/div", u"Time/div"},
    {3, 316, u"Trigger Settings", u"トリガ設定"},
    {3, 317, u"Mode", u"モード"},
    {3, 318, u"Source", u"ソース"},
    {3, 319, u"Slope", u"スロープ"},
    {3, 320, u"Level", u"レベル"},
    {3, 321, u"Delta", u"デルタ演算"},
    {3, 322, u"SigmaA", u"ΣA"},
    {3, 323, u"SigmaB", u"ΣB"},
    {3, 324, u"SigmaC", u"ΣC"},
    {3, 325, u"Delta Measure Type", u"デルタ演算タイプ"},
    {3, 326, u"Delta Measure Mode", u"デルタ演算モード"},
    {3, 327, u"Measure", u"測定"},
    {3, 328, u"Frequency", u"周波数"},
    {3, 329, u"Frequency1", u"周波数1"},
    {3, 330, u"Frequency2", u"周波数2"},
    {3, 331, u"Frequency3", u"周波数3"},
    {3, 332, u"Efficiency", u"効率"},
    {3, 333, u"η1", u"η1"},
    {3, 334, u"η2", u"η2"},
    {3, 335, u"η3", u"η3"},
    {3, 336, u"η4", u"η4"},
    {3, 337, u"Numerator", u"分子"},
    {3, 338, u"Denominator", u"分母"},
    {3, 339, u"Udef1", u"Udef1"},
    {3, 340, u"Udef2", u"Udef2"},
    {3, 341, u"Item1", u"項目1"},
    {3, 342, u"Item2", u"項目2"},
    {3, 343, u"Item3", u"項目3"},
    {3, 344, u"Item4", u"項目4"},
    {3, 345, u"Efficiency Compensation", u"効率補正"},
    {3, 346, u"Motor", u"モーター"},
    {3, 347, u"Scaling", u"スケーリング"},
    {3, 348, u"Unit", u"単位"},
    {3, 349, u"Scaling", u"スケーリング"},
    {3, 350, u"Unit", u"単位"},
    {3, 351, u"PM Scaling", u"Pmスケーリング"},
    {3, 352, u"PM Unit", u"Pm単位"},
    {3, 353, u"Speed", u"回転速度"},
    {3, 354, u"Torque", u"トルク"},
    {3, 355, u"PM", u"Pm"},
    {3, 356, u"SenseType", u"入力タイプ"},
    {3, 357, u"SenseType", u"入力タイプ"},
    {3, 358, u"Analog Auto Range", u"アナログオートレンジ"},
    {3, 359, u"Analog Range", u"アナログレンジ"},
    {3, 360, u"Analog Auto Range", u"アナログオートレンジ"},
    {3, 361, u"Analog  Range", u"アナログレンジ"},
    {3, 362, u"LineFilter", u"ラインフィルタ"},
    {3, 363, u"SyncSource", u"同期ソース"},
    {3, 364, u"SyncSpeed-Pole", u"同期速度-極数"},
    {3, 365, u"SyncSpeed-Source", u"同期速度-ソース"},
    {3, 366, u"Speed", u"回転速度"},
    {3, 367, u"Torque", u"トルク"},
    {3, 368, u"A", u"A"},
    {3, 369, u"B", u"B"},
    {3, 370, u"P1[X]", u"P1[X]"},
    {3, 371, u"P1[Y]", u"P1[Y]"},
    {3, 372, u"P2[X]", u"P2[X]"},
    {3, 373, u"P2[Y]", u"P2[Y]"},
    {3, 374, u"Pulse N", u"パルス数N"},
    {3, 375, u"PulseRatedLower", u"パルス定格下限"},
    {3, 376, u"PulseRatedFreqLower", u"パルス定格周波数下限"},
    {3, 377, u"PulseRatedUpper", u"パルス定格上限"},
    {3, 378, u"PulseRatedFreqUpper", u"パルス定格周波数上限"},
    {3, 379, u"PulseRangeUpper", u"パルスレンジ上限"},
    {3, 380, u"PulseRangeLower", u"パルスレンジ下限"},
    {3, 382, u"Electrical Angle", u"電気角"},
    {3, 383, u"Electrical Angle Measurement", u"電気角測定"},
    {3, 384, u"Electrical Angle Correction", u"電気角補正"},
    {3, 385, u"Correction Value", u"補正値"},
    {3, 386, u"Auto Enter Correction", u"補正値自動入力"},
    {3, 387, u"Auto Enter Target", u"自動入力対象"},
    {3, 388, u"Clear Correction", u"補正値クリア"},
    {3, 389, u"Execute", u"実行"},
    {3, 393, u"AUX", u"AUX"},
    {3, 394, u"LineFilter", u"ラインフィルタ"},
    {3, 395, u"Aux1", u"Aux1"},
    {3, 396, u"Aux2", u"Aux2"},
    {3, 397, u"Name", u"名前"},
    {3, 398, u"Scaling", u"スケーリング"},
    {3, 399, u"Unit", u"単位"},
    {3, 400, u"Analog Auto Range", u"アナログオートレンジ"},
    {3, 401, u"Analog Range", u"アナログレンジ"},
    {3, 404, u"A", u"A"},
    {3, 405, u"B", u"B"},
    {3, 406, u"P1[X]", u"P1[X]"},
    {3, 407, u"P1[Y]", u"P1[Y]"},
    {3, 408, u"P2[X]", u"P2[X]"},
    {3, 409, u"P2[Y]", u"P2[Y]"},
    {3, 431, u"S Formula", u"S演算式"},
    {3, 432, u"S,Q Formula", u"S,Q演算式"},
    {3, 433, u"Phase", u"位相"},
    {3, 434, u"Pc Formula", u"Pc演算式"},
    {3, 435, u"P1", u"P1"},
    {3, 436, u"P2", u"P2"},
    {3, 437, u"Sampling Frequency", u"サンプリング周波数"},
    {3, 438, u"Integration", u"積算"},
    {3, 439, u"Independent Control", u"独立制御"},
    {3, 440, u"Mode", u"モード"},
    {3, 441, u"AutoCal", u"自動校正"},
    {3, 442, u"Timer", u"タイマー"},
    {3, 443, u"Reserve Time", u"予約時刻"},
    {3, 444, u"Current Time", u"現在時刻"},
    {3, 445, u"Start", u"開始"},
    {3, 446, u"Start Date", u"開始日"},
    {3, 447, u"Start Time", u"開始時刻"},
    {3, 448, u"End", u"終了"},
    {3, 449, u"End Date", u"終了日"},
    {3, 450, u"End Time", u"終了時刻"},
    {3, 451, u"WpType", u"WP演算方式"},
    {3, 452, u"QMode", u"Q演算方式"},
    {3, 453, u"D/A Output Rated Time", u"D/A出力定格時間"},
    {3, 486, u"Expand All", u"すべて展開"},
    {3, 487, u"Collapse All", u"すべて折りたたむ"},
    {3, 488, u"Level 1", u"レベル1"},
    {3, 489, u"Level 2", u"レベル2"},
    {3, 490, u"Level 3", u"レベル3"},
    {3, 491, u"Level 4", u"レベル4"},
    {3, 492, u"Level 5", u"レベル5"},
    {3, 493, u"Simple", u"簡易"},
    {3, 494, u"Detail", u"詳細"},
    {3, 495, u"Target", u"対象"},
    {3, 496, u"View", u"表示"},
    {3, 497, u"List", u"リスト"},
    {3, 498, u"Copy", u"コピー"},
    {3, 499, u"Set", u"設定"},
    {3, 500, u"Normal", u"通常"},
    {3, 501, u"Favorite", u"お気に入り"},
    {3, 502, u"Both", u"両方"},
    {3, 503, u"ALL-ALL", u"ALL-ALL"},
    {3, 504, u"W1-ALL", u"W1-ALL"},
    {3, 505, u"W2-ALL", u"W2-ALL"},
    {3, 506, u"W3-ALL", u"W3-ALL"},
    {3, 507, u"W4-ALL", u"W4-ALL"},
    {3, 508, u"W1-EL1", u"W1-EL1"},
    {3, 509, u"W1-EL2", u"W1-EL2"},
    {3, 510, u"W1-EL3", u"W1-EL3"},
    {3, 511, u"W1-EL4", u"W1-EL4"},
    {3, 512, u"W1-EL5", u"W1-EL5"},
    {3, 513, u"W1-EL6", u"W1-EL6"},
    {3, 515, u"W2-EL1", u"W2-EL1"},
    {3, 516, u"W2-EL2", u"W2-EL2"},
    {3, 517, u"W2-EL3", u"W2-EL3"},
    {3, 518, u"W2-EL4", u"W2-EL4"},
    {3, 519, u"W2-EL5", u"W2-EL5"},
    {3, 520, u"W2-EL6", u"W2-EL6"},
    {3, 522, u"W3-EL1", u"W3-EL1"},
    {3, 523, u"W3-EL2", u"W3-EL2"},
    {3, 524, u"W3-EL3", u"W3-EL3"},
    {3, 525, u"W3-EL4", u"W3-EL4"},
    {3, 526, u"W3-EL5", u"W3-EL5"},
    {3, 527, u"W3-EL6", u"W3-EL6"},
    {3, 529, u"W4-EL1", u"W4-EL1"},
    {3, 530, u"W4-EL2", u"W4-EL2"},
    {3, 531, u"W4-EL3", u"W4-EL3"},
    {3, 532, u"W4-EL4", u"W4-EL4"},
    {3, 533, u"W4-EL5", u"W4-EL5"},
    {3, 534, u"W4-EL6", u"W4-EL6"},
    {3, 558, u"Entry", u"登録"},
    {3, 559, u"Previous", u"前へ"},
    {3, 560, u"Next", u"次へ"},
    {3, 561, u"Common", u"共通"},
    {3, 562, u"Element", u"エレメント"},
    {3, 514, u"W1-EL7", u"W1-EL7"},
    {3, 521, u"W2-EL7", u"W2-EL7"},
    {3, 528, u"W3-EL7", u"W3-EL7"},
    {3, 535, u"W4-EL7", u"W4-EL7"},
    {3, 215, u"Element7", u"エレメント7"},
    {3, 284, u"Input Element(30A)", u"入力エレメント(30A)"},
    {3, 133, u"CT Preset", u"CTプリセット"},
    {3, 134, u"Sensor Preset", u"センサプリセット"},
    {3, 413, u"Motor/AUX", u"モーター/AUX"},
    {3, 414, u"MTR1", u"MTR1"},
    {3, 415, u"MTR2", u"MTR2"},
    {3, 416, u"Mode", u"モード"},
    {3, 417, u"Electrical Angle", u"電気角"},
    {3, 418, u"Detail Setting", u"詳細設定"},
    {3, 419, u"Detail Setting", u"詳細設定"},
    {3, 420, u"MTR Detail Setting", u"MTR詳細設定"},
    {3, 381, u"NoiseFilter", u"ノイズフィルタ"},
    {3, 421, u"Aux3", u"Aux3"},
    {3, 422, u"Aux4", u"Aux4"},
    {3, 423, u"Aux5", u"Aux5"},
    {3, 424, u"Aux6", u"Aux6"},
    {3, 425, u"Aux7", u"Aux7"},
    {3, 426, u"Aux8", u"Aux8"},
    {3, 402, u"SenseType", u"入力タイプ"},
    {3, 403, u"NoiseFilter", u"ノイズフィルタ"},
    {3, 410, u"PulseRangeUpper", u"パルスレンジ上限"},
    {3, 411, u"PulseRangeLower", u"パルスレンジ下限"},
    {3, 162, u"Group", u"グループ"},
    {3, 173, u"Group", u"グループ"},
    {3, 174, u"Numeric", u"数値"},
    {3, 179, u"Group", u"グループ"},
    {3, 180, u"Numeric", u"数値"},
    {3, 184, u"Group", u"グループ"},
    {3, 95, u"Update Mode", u"更新モード"},
    {3, 96, u"Measure Method", u"測定方式"},
    {3, 97, u"Response", u"応答"},
    {3, 427, u"Motor1", u"モーター1"},
    {3, 428, u"Motor2", u"モーター2"},
    {3, 429, u"Motor3", u"モーター3"},
    {3, 430, u"Motor4", u"モーター4"},
    {3, 430, u"Motor4", u"モーター4"},
    {3, 412, u"Ch Settings", u"Ch設定"},
    {3, 390, u"Harmonics Trigger", u"高調波トリガ"},
    {3, 391, u"Hrm Element Group", u"高調波エレメントグループ"},
    {3, 392, u"Valid EA Items", u"有効な電気角項目"},
    {3, 285, u"Range Σ Link", u"レンジΣリンク"},
    {3, 312, u"Detail Setting", u"詳細設定"},
    {3, 313, u"Constant", u"定数"},
    {3, 660, u"Exponent", u"指数化"},
    {3, 661, u"Linear", u"線形"},
    {3, 662, u"Others", u"その他"},
    {3, 650, u"None", u"なし"},
    {3, 669, u"All", u"全て"},
    {3, 670, u"Bar", u"バーグラフ"},
    {3, 671, u"Both", u"両方"},
    {3, 672, u"Constant", u"定周期"},
    {3, 673, u"Current", u"電流"},
    {3, 674, u"Custom", u"カスタム"},
    {3, 675, u"Efficiency", u"効率"},
    {3, 676, u"Matrix", u"マトリクス"},
    {3, 677, u"Normal", u"ノーマル"},
    {3, 678, u"Numeric", u"数値"},
    {3, 679, u"Sigma", u"Σ"},
    {3, 680, u"Trend", u"トレンド"},
    {3, 681, u"Trigger", u"トリガ"},
    {3, 682, u"Vector", u"ベクトル"},
    {3, 683, u"Voltage", u"電圧"},
    {3, 684, u"Wave", u"波形"},
    {4, 13, u"Measure", u"測定"},
    {4, 563, u"Exec", u"実行"},
    {4, 564, u"No.", u"No."},
    {4, 565, u"Function", u"ファンクション"},
    {4, 566, u"Element", u"エレメント"},
    {4, 567, u"Order", u"次数"},
    {4, 568, u"QXID", u"QXID"},
    {4, 569, u"Data", u"データ"},
    {4, 570, u"Max", u"最大"},
    {4, 571, u"Min", u"最小"},
    {4, 572, u"Units", u"単位"},
    {4, 573, u"Numeric Detail", u"数値詳細"},
    {4, 574, u"Numeric Detail", u"数値詳細"},
    {4, 575, u"Config", u"構成"},
    {4, 576, u"Items", u"項目数"},
    {4, 577, u"Font", u"フォント"},
    {4, 578, u"Text", u"文字色"},
    {4, 579, u"Background", u"背景色"},
    {4, 580, u"Auto Saving", u"自動保存"},
    {4, 581, u"OFF", u"OFF"},
    {4, 582, u"AutoSaving", u"自動保存"},
    {4, 583, u"ManualSaving", u"手動保存"},
    {4, 584, u"Interval", u"保存間隔"},
    {4, 585, u"UpdateRate", u"データ更新周期"},
    {4, 586, u"Custom", u"カスタム"},
    {4, 587, u"Stop Timer", u"停止タイマー"},
    {4, 588, u"Comment", u"コメント"},
    {4, 589, u"File", u"ファイル"},
    {4, 590, u"Save Path", u"保存先"},
    {4, 591, u"Change...", u"変更..."},
    {4, 592, u"Auto Naming", u"自動命名"},
    {4, 593, u"File Name", u"ファイル名"},
    {4, 594, u"Line Count", u"行数"},
    {4, 595, u"Item Setting", u"項目設定"},
    {4, 596, u"Function", u"ファンクション"},
    {4, 597, u"All", u"全て"},
    {4, 598, u"Select", u"選択"},
    {4, 599, u"Set", u"設定"},
    {4, 600, u"Element", u"エレメント"},
    {4, 601, u"Order", u"次数"},
    {4, 602, u"Start", u"開始"},
    {4, 603, u"End", u"終了"},
    {4, 604, u"QXID", u"QXID"},
    {4, 605, u"Start Position", u"開始位置"},
    {4, 606, u"Harmonics", u"高調波"},
    {4, 607, u"Delta", u"デルタ演算"},
    {4, 608, u"Motor", u"モーター"},
    {4, 609, u"AUX", u"AUX"},
    {4, 610, u"Sigma", u"Σ"},
    {4, 611, u"Normal Function", u"通常ファンクション"},
    {4, 612, u"Harmonics Function", u"高調波ファンクション"},
    {4, 613, u"Delta Measure", u"デルタ演算"},
    {4, 614, u"User Function", u"ユーザーファンクション"},
    {4, 615, u"QX Time", u"QX時刻"},
    {4, 616, u"Set1", u"セット1"},
    {4, 617, u"Set2", u"セット2"},
    {4, 618, u"Set3", u"セット3"},
    {4, 619, u"Set4", u"セット4"},
    {4, 620, u"Set5", u"セット5"},
    {4, 621, u"Set6", u"セット6"},
    {4, 622, u"Set7", u"セット7"},
    {4, 623, u"Set8", u"セット8"},
    {4, 624, u"Set9", u"セット9"},
    {4, 625, u"Set10", u"セット10"},
    {4, 626, u"Order", u"次数"},
    {4, 627, u"Numeric List Detail", u"数値リスト詳細"},
    {4, 628, u"Font", u"フォント"},
    {4, 629, u"Text", u"文字色"},
    {4, 630, u"Background", u"背景色"},
    {4, 631, u"Harmonics Data", u"高調波データ"},
    {4, 632, u"Element", u"エレメント"},
    {4, 633, u"Harmonics List", u"高調波リスト"},
    {4, 634, u"Trace", u"トレース"},
    {4, 635, u"Function", u"ファンクション"},
    {4, 636, u"Element", u"エレメント"},
    {4, 637, u"Order Condition", u"次数条件"},
    {4, 638, u"Usual", u"通常"},
    {4, 639, u"Odd", u"奇数次"},
    {4, 640, u"Even", u"偶数次"},
    {4, 641, u"Ranking", u"ランキング"},
    {4, 642, u"Range", u"レンジ"},
    {4, 643, u"Group", u"グループ"},
    {4, 644, u"Group Per", u"グループ単位"},
    {4, 645, u"Group Type", u"グループタイプ"},
    {4, 646, u"Custom", u"カスタム"},
    {4, 703, u"Function", u"ファンクション"},
    {4, 704, u"Element", u"エレメント"},
    {4, 705, u"Units", u"単位"},
    {4, 706, u"Numeric Matrix Detail", u"数値マトリクス詳細"},
    {4, 707, u"Font", u"フォント"},
    {4, 708, u"Text", u"文字色"},
    {4, 709, u"Background", u"背景色"},
    {4, 710, u"Measure Mode", u"測定モード"},
    {4, 711, u"Trend Detail", u"トレンド詳細"},
    {4, 712, u"Auto Scale", u"オートスケール"},
    {4, 713, u"Scale Value", u"目盛値"},
    {4, 714, u"Windows", u"ウィンドウ数"},
    {4, 715, u"Graticule", u"目盛線"},
    {4, 716, u"Time/div", u"Time/div"},
    {4, 717, u"Trace", u"トレース"},
    {4, 718, u"Function", u"ファンクション"},
    {4, 719, u"Element", u"エレメント"},
    {4, 720, u"Order", u"次数"},
    {4, 721, u"QXID", u"QXID"},
    {4, 722, u"Window", u"ウィンドウ"},
    {4, 723, u"Upper", u"上限"},
    {4, 724, u"Lower", u"下限"},
    {4, 725, u"Color", u"色"},
    {4, 726, u"Bar Detail", u"バーグラフ詳細"},
    {4, 727, u"Order", u"次数"},
    {4, 728, u"Start", u"開始"},
    {4, 729, u"End", u"終了"},
    {4, 730, u"Function", u"ファンクション"},
    {4, 731, u"Element", u"エレメント"},
    {4, 732, u" Zoom", u" ズーム"},
    {4, 733, u"Y Scale Type", u"Y軸スケール種別"},
    {4, 734, u"Color", u"色"},
    {4, 735, u"Logarithm", u"対数"},
    {4, 736, u"Linear", u"リニア"},
    {4, 737, u"Wave Detail", u"波形詳細"},
    {4, 738, u"Auto Scale", u"オートスケール"},
    {4, 739, u"Scale Value", u"目盛値"},
    {4, 740, u"Windows", u"ウィンドウ数"},
    {4, 741, u"Graticule", u"目盛線"},
    {4, 742, u"Observation Time", u"観測時間"},
    {4, 743, u"Ch", u"Ch"},
    {4, 744, u"Window", u"ウィンドウ"},
    {4, 745, u"Zoom", u"ズーム"},
    {4, 746, u"Upper", u"上限"},
    {4, 747, u"Lower", u"下限"},
    {4, 748, u"Position", u"位置"},
    {4, 749, u"Color", u"色"},
    {4, 750, u"Vector Detail", u"ベクトル詳細"},
    {4, 751, u"Numeric", u"数値"},
    {4, 752, u"Object", u"対象"},
    {4, 753, u"U Mag", u"U倍率"},
    {4, 754, u"I Mag", u"I倍率"},
    {5, 755, u"View", u"表示"},
    {5, 756, u"Num", u"数値"},
    {5, 757, u"List", u"リスト"},
    {5, 758, u"Matrix", u"マトリクス"},
    {5, 759, u"Wave", u"波形"},
    {5, 760, u"Trend", u"トレンド"},
    {5, 761, u"Bar", u"バーグラフ"},
    {5, 762, u"Vector", u"ベクトル"},
    {5, 763, u"Cascade", u"重ねて表示"},
    {5, 764, u"Tile", u"並べて表示"},
    {5, 765, u"Measure", u"測定"},
    {5, 766, u"Start", u"開始"},
    {5, 767, u"Stop", u"停止"},
    {5, 768, u"Update", u"更新"},
    {5, 769, u"Integ", u"積算"},
    {5, 770, u"Start", u"開始"},
    {5, 771, u"Stop", u"停止"},
    {5, 772, u"Reset", u"リセット"},
    {5, 773, u"Setup", u"セットアップ"},
    {5, 774, u"NULL", u"NULL"},
    {5, 775, u"ViewSet", u"表示設定"},
    {5, 776, u"Snapshot", u"スナップショット"},
    {5, 777, u"Toolbar", u"ツールバー"},
    {5, 778, u"Integrate Status", u"積算状態"},
    {5, 779, u"Element Object", u"対象エレメント"},
    {5, 780, u"Integrate Start", u"積算開始"},
    {5, 781, u"Integrate Stop", u"積算停止"},
    {5, 782, u"Integrate Reset", u"積算リセット"},
    {6, 783, u"Numeric", u"数値"},
    {6, 784, u"Numeric - Detail", u"数値 - 詳細"},
    {6, 785, u"Numeric - Item Setting", u"数値 - 項目設定"},
    {6, 786, u"NumericList", u"数値リスト"},
    {6, 787, u"NumericMatrix", u"数値マトリクス"},
    {6, 788, u"Wave", u"波形"},
    {6, 789, u"Trend", u"トレンド"},
    {6, 790, u"Bar", u"バーグラフ"},
    {6, 791, u"Vector", u"ベクトル"},
    {6, 792, u"Save Layout...", u"レイアウトの保存..."},
    {6, 793, u"Load Layout", u"レイアウトの読込"},
    {6, 794, u"Load Layout", u"レイアウトの読込"},
    {6, 795, u"Samples Folder...", u"サンプルフォルダ..."},
    {6, 796, u"User Folder...", u"ユーザーフォルダ..."},
    {6, 797, u"Save Measure Data", u"測定データの保存"},
    {7, 798, u"Numeric", u"数値"},
    {7, 799, u"NumericList", u"数値リスト"},
    {7, 800, u"NumericMatrix", u"数値マトリクス"},
    {7, 801, u"Wave", u"波形"},
    {7, 802, u"Trend", u"トレンド"},
    {7, 803, u"Bar", u"バーグラフ"},
    {7, 804, u"Vector", u"ベクトル"},
    {7, 805, u"Screen", u"画面"},
    {7, 806, u"Wave Data(CSV)...", u"波形データ(CSV)..."},
    {8, 807, u"Off", u"オフ"},
    {8, 808, u"On", u"オン"},
    {8, 809, u"Setup", u"セットアップ"},
    {9, 810, u"Integration Setup", u"積算設定"},
    {9, 812, u"Mode", u"モード"},
    {9, 813, u"AutoCal", u"自動校正"},
    {9, 814, u"Timer", u"タイマー"},
    {9, 815, u"Reserve Time", u"予約時刻"},
    {9, 816, u"Current Time", u"現在時刻"},
    {9, 817, u"Start", u"開始"},
    {9, 818, u"End", u"終了"},
    {9, 819, u"D/A Output Rated Time", u"D/A出力定格時間"},
    {9, 820, u"WP type", u"WP演算方式"},
    {9, 821, u"Q mode", u"Q演算方式"},
    {9, 822, u"Item", u"項目"},
    {9, 823, u"Type", u"タイプ"},
    {9, 824, u"Element", u"エレメント"},
    {9, 825, u"Timer", u"タイマー"},
    {9, 826, u"Reserve Time", u"予約時刻"},
    {9, 827, u"Start Date", u"開始日"},
    {9, 828, u"Start Time", u"開始時刻"},
    {9, 829, u"End Date", u"終了日"},
    {9, 830, u"End Time", u"終了時刻"},
    {9, 831, u"WP type", u"WP演算方式"},
    {9, 832, u"Q mode", u"Q演算方式"},
    {12, 13, u"File", u"ファイル"},
    {12, 848, u"File Method", u"ファイルの種類"},
    {12, 849, u"Pelmora Setting + Equipment Setting", u"Pelmora設定 + 機器設定"},
    {12, 850, u"Pelmora Setting", u"Pelmora設定"},
    {12, 851, u"Equipment Setting", u"機器設定"},
    {12, 852, u"File Information", u"ファイル情報"},
    {12, 853, u"Comment", u"コメント"},
    {12, 854, u"Location", u"保存場所"},
    {12, 855, u"AutoNaming", u"自動命名"},
    {12, 856, u"File Name", u"ファイル名"},
    {12, 857, u"Browse for Folder", u"フォルダの参照"},
    {12, 858, u"Select Folder", u"フォルダを選択してください"},
    {12, 859, u"Date", u"日時"},
    {12, 860, u"Comment", u"コメント"},
    {12, 861, u"Pelmora Setting", u"Pelmora設定"},
    {12, 862, u"Equipment Setting", u"機器設定"},
    {12, 863, u"Measure Data", u"測定データ"},
    {12, 864, u"QX Model", u"QX形名"},
    {12, 865, u"Serial No", u"シリアル番号"},
    {12, 866, u"File Name", u"ファイル名"},
    {12, 867, u"Element", u"エレメント"},
    {13, 13, u"Exit", u"終了"},
    {14, 13, u"Help", u"ヘルプ"},
    {15, 868, u"&User's Manual", u"ユーザーズマニュアル(&U)"},
    {15, 869, u"Al&terations of User's Manual", u"ユーザーズマニュアル変更点(&T)"},
    {15, 870, u"&Equipment Manual", u"機器マニュアル(&E)"},
    {15, 871, u"&User's Manual", u"ユーザーズマニュアル(&U)"},
    {15, 872, u"&Expansion Function", u"拡張機能(&E)"},
    {15, 873, u"&Communication Interface", u"通信インタフェース(&C)"},
    {15, 874, u"&User's Manual", u"ユーザーズマニュアル(&U)"},
    {15, 875, u"User's Manual-&Features Guide", u"ユーザーズマニュアル-機能解説編(&F)"},
    {15, 876, u"&Getting Started Guide", u"スタートガイド(&G)"},
    {15, 877, u"&About...", u"バージョン情報(&A)..."},
    {15, 878, u"&Change Language", u"言語の変更(&C)"},
    {15, 880, u"English", u"English"},
    {15, 881, u"Japanese", u"日本語"},
    {15, 882, u"Chinese Simplified", u"中国語(簡体字)"},
    {15, 883, u"Chinese Traditional", u"中国語(繁体字)"},
    {15, 884, u"Arabic", u"アラビア語"},
    {15, 885, u"German", u"ドイツ語"},
    {15, 886, u"Spanish", u"スペイン語"},
    {15, 887, u"French", u"フランス語"},
    {15, 888, u"Italian", u"イタリア語"},
    {15, 889, u"Korean", u"韓国語"},
    {15, 890, u"Hungarian", u"ハンガリー語"},
    {15, 891, u"Indonesian", u"インドネシア語"},
    {15, 892, u"Portuguese", u"ポルトガル語"},
    {15, 893, u"Russian", u"ロシア語"},
    {15, 894, u"Finnish", u"フィンランド語"},
    {15, 895, u"Swedish", u"スウェーデン語"},
    {15, 896, u"Thai", u"タイ語"},
    {15, 897, u"Custom", u"カスタム"},
    {15, 879, u"&Language Editor...", u"言語エディタ(&L)..."},
    {16, 912, u"OK", u"OK"},
    {16, 913, u"Cancel", u"キャンセル"},
    {16, 914, u"Apply", u"適用"},
    {16, 915, u"Yes", u"はい"},
    {16, 916, u"No", u"いいえ"},
    {16, 917, u"Default", u"初期値"},
    {16, 918, u"Folder...", u"フォルダ..."},
    {16, 919, u"Save", u"保存"},
    {16, 920, u"Load", u"読込"},
    {16, 921, u"Check", u"確認"},
    {16, 922, u"Device Search", u"機器検索"},
    {16, 923, u"Close", u"閉じる"},
    {16, 924, u"Abort", u"中止"},
    {17, 925, u"%s. Do you finish an application?", u"%s を終了しますか?"},
    {17, 926, u"Equipment setting information will be change.\nDo you want to execute?", u"機器の設定情報が変更されます。\n実行しますか?"},
    {17, 927, u"Pelmora setting information will be change.\nDo you want to execute?", u"Pelmoraの設定情報が変更されます。\n実行しますか?"},
    {17, 928, u"There is already this file.\nDo you overwrite?", u"このファイルはすでに存在します。\n上書きしますか?"},
    {17, 929, u"Integration is stopped. Reset the integration?", u"積算が停止しています。積算をリセットしますか?"},
    {17, 930, u"The language string has been modified.\nDo you want to exit without saving the changes?", u"言語文字列が変更されています。\n変更を保存せずに終了しますか?"},
    {17, 931, u"Really, All Settings will be initialized.", u"すべての設定を初期化します。よろしいですか?"},
    {17, 932, u"String not found.", u"文字列が見つかりません。"},
    {17, 933, u"You want to connect QX410/QX420 with non-USB-TMC, settings are required.\nTo display the setting dialog.", u"QX410/QX420をUSB-TMC以外で接続するには設定が必要です。\n設定ダイアログを表示します。"},
    {17, 934, u"Do not show again.", u"今後表示しない。"},
    {17, 935, u"Search range of Ethernet exceeds the reviews %d.\nAre you sure you want to search?", u"Ethernetの検索範囲が %d 件を超えています。\n検索してよろしいですか?"},
    {17, 936, u"The expression is editing. Discard edits?", u"演算式を編集中です。編集内容を破棄しますか?"},
    {17, 937, u"Failed to find the equipment", u"機器が見つかりませんでした"},
    {17, 938, u"Integrate timer is out of range", u"積算タイマーが範囲外です"},
    {17, 939, u"Updaterate is out of range", u"データ更新周期が範囲外です"},
    {17, 940, u"Stop timer is out of range", u"停止タイマーが範囲外です"},
    {17, 941, u"Rated time is out of range", u"定格時間が範囲外です"},
    {17, 942, u"Wave observe is out of range", u"波形観測時間が範囲外です"},
    {17, 943, u"Equipment can not be found.\n-Please check the power supply.\n-Please check the cable, and that the system lists the device (USB: lsusb and /dev/usbtmc*).\n-Please refer to help.", u"機器が見つかりません。\n-電源を確認してください。\n-ケーブルと、システムがデバイスを認識しているか（USB: lsusb と /dev/usbtmc*）を確認してください。\n-ヘルプを参照してください。"},
    {17, 944, u"The device driver can not be found.\nPlease install the device driver.", u"デバイスドライバが見つかりません。\nデバイスドライバをインストールしてください。"},
    {17, 945, u"File version is different.", u"ファイルのバージョンが異なります。"},
    {17, 946, u"Equipment version is different.", u"機器のバージョンが異なります。"},
    {17, 947, u"Failed to load the configuration file.", u"設定ファイルの読み込みに失敗しました。"},
    {17, 948, u"Failed to save the configuration file.", u"設定ファイルの保存に失敗しました。"},
    {17, 949, u"The next letter is not usable for a file name.\n\\ / : * ? \" < > | and Reservation devices", u"次の文字はファイル名に使用できません。\n\\ / : * ? \" < > | および予約デバイス名"},
    {17, 950, u"Please input a file name.", u"ファイル名を入力してください。"},
    {17, 951, u"Equipment information does not match.", u"機器の情報が一致しません。"},
    {17, 952, u"Equipment is not connected to the USB.", u"機器がUSBに接続されていません。"},
    {17, 953, u"Please input a value from 0.001 to 9999.", u"0.001から9999までの値を入力してください。"},
    {17, 954, u"Device can be connected to only one.", u"接続できる機器は1台だけです。"},
    {17, 955, u"Device can be connected to same model.", u"接続できるのは同じ形名の機器だけです。"},
    {17, 956, u"Can not be saved in the original language file.", u"オリジナルの言語ファイルには保存できません。"},
    {17, 957, u"Save completed.", u"保存が完了しました。"},
    {17, 958, u"Load completed.", u"読み込みが完了しました。"},
    {17, 959, u"Save failed.", u"保存に失敗しました。"},
    {17, 960, u"Load failed.", u"読み込みに失敗しました。"},
    {17, 961, u"For overcurrent protection for the range, I can not change.", u"過電流保護のため、レンジを変更できません。"},
    {17, 962, u"Start integration error.", u"積算開始エラー。"},
    {17, 963, u"Because update rate is AUTO, the integration can not be started.", u"データ更新周期がAUTOのため、積算を開始できません。"},
    {17, 964, u"Integration can not be started.\nOr the Element Independent set to OFF, please switch to a fixed range.", u"積算を開始できません。\nエレメント独立をOFFにするか、固定レンジに切り替えてください。"},
    {17, 965, u"Motor / Aux has started the integration on a fixed range.\nWhen the update rate is Auto, voltage / current is also switched to a fixed range.", u"モーター/AUXは固定レンジで積算を開始しました。\nデータ更新周期がAutoのときは、電圧/電流も固定レンジに切り替わります。"},
    {17, 966, u"Update time is less than the stop time.\nMay not be saved measurement data.\nDo you want to start the measurement?", u"データ更新時間が停止時間より短くなっています。\n測定データが保存されない場合があります。\n測定を開始しますか?"},
    {17, 967, u"Specified file does not exist.", u"指定したファイルは存在しません。"},
    {17, 968, u"Specified folder does not exist.", u"指定したフォルダは存在しません。"},
    {17, 969, u"Specified file is read-only.", u"指定したファイルは読み取り専用です。"},
    {17, 970, u"Specified file has been already opened.", u"指定したファイルはすでに開かれています。"},
    {17, 971, u"The QX communication error occurred. \nIt will turn to offline.", u"QXとの通信エラーが発生しました。\nオフラインにします。"},
    {17, 972, u"The QX communication error occurred. \nIt will stop measure.", u"QXとの通信エラーが発生しました。\n測定を停止します。"},
    {17, 973, u"The measure peak over error occurred. \nIt will turn to offline.", u"測定でピークオーバーエラーが発生しました。\nオフラインにします。"},
    {17, 974, u"The measure pll sync error occurred. \nIt will turn to offline.", u"測定でPLL同期エラーが発生しました。\nオフラインにします。"},
    {17, 975, u"The measure peak over error occurred. \nIt will stop measure.", u"測定でピークオーバーエラーが発生しました。\n測定を停止します。"},
    {17, 976, u"The measure pll sync error occurred. \nIt will stop measure.", u"測定でPLL同期エラーが発生しました。\n測定を停止します。"},
    {17, 977, u"Communication failure has occurred.\nContinue to process.", u"通信障害が発生しました。\n処理を続行します。"},
    {17, 978, u"There is an error in the communication address and serial number.\nCan not be connected.", u"通信アドレスとシリアル番号に誤りがあります。\n接続できません。"},
    {17, 979, u"Could not get measure data continuously.\n\nPlease check\n Whether PLL source synchronization was achieved. \n Whether there are other applications run.\n Whether there are other applications run in background that could be stoped.\n\nContinue with this measurement?", u"測定データを連続して取得できませんでした。\n\n次の点を確認してください。\n PLLソースに同期しているか。\n 他のアプリケーションが動作していないか。\n 停止できるアプリケーションがバックグラウンドで動作していないか。\n\nこのまま測定を続けますか?"},
    {17, 980, u"It takes a long time to search.\nDo you want to search the equipment?", u"検索には時間がかかります。\n機器を検索しますか?"},
    {17, 981, u"Searching for equipment.\nPlease wait for a moment.", u"機器を検索しています。\nしばらくお待ちください。"},
    {17, 982, u"Initializing for equipment.\nPlease wait for a moment.", u"機器を初期化しています。\nしばらくお待ちください。"},
    {17, 983, u"Loading the Pelmora settings.\nPlease wait for a moment.", u"Pelmoraの設定を読み込んでいます。\nしばらくお待ちください。"},
    {17, 984, u"Loading the Equipment settings.\nPlease wait for a moment.", u"機器の設定を読み込んでいます。\nしばらくお待ちください。"},
    {17, 985, u"Outputting the measurement data.\nPlease wait for a moment.", u"測定データを出力しています。\nしばらくお待ちください。"},
    {17, 986, u"Saved in the %s.", u"%s に保存しました。"},
    {17, 987, u"I am writing a file. \nPlease wait for a while.", u"ファイルを書き込んでいます。\nしばらくお待ちください。"},
    {17, 988, u"When integration start to update the waveform.\nPlease press the button below.", u"積算開始時に波形を更新します。\n下のボタンを押してください。"},
    {17, 989, u"Measurement or integration was canceled due to an error.\nCheck the error message displayed on the device side.", u"エラーのため測定または積算が中止されました。\n機器側に表示されたエラーメッセージを確認してください。"},
    {17, 990, u"Manual search parameter is wrong.", u"手動検索のパラメータが正しくありません。"},
    {17, 991, u"Device is beyond the maximum number.\nPlease appoint a connected device from a list to four.", u"機器が最大数を超えています。\n接続する機器を一覧から4台まで指定してください。"},
    {17, 992, u"Device can be connected to four.", u"接続できる機器は4台までです。"},
    {17, 993, u"Connection type there is more than one.", u"接続方式が複数あります。"},
    {17, 994, u"Device type there is more than one.", u"機器の種類が複数あります。"},
    {17, 995, u"Master device does not exist.", u"マスター機器がありません。"},
    {17, 996, u"Illegal math expression.\nInput a correct computing equation.", u"演算式が正しくありません。\n正しい演算式を入力してください。"},
    {17, 997, u"Model is different from a reading file.", u"形名が読み込んだファイルと異なります。"},
    {17, 998, u"Option is different from a reading file.", u"オプションが読み込んだファイルと異なります。"},
    {17, 999, u"Serial is different from a reading file.", u"シリアル番号が読み込んだファイルと異なります。"},
    {17, 1000, u"FW version is older than that of a reading file.", u"ファームウェアのバージョンが読み込んだファイルより古くなっています。"},
    {17, 1001, u"The element serial / module configuration is different from the read file.", u"エレメントのシリアル/モジュール構成が読み込んだファイルと異なります。"},
    {17, 1002, u"Please input a value from %s to %s.", u"%s から %s までの値を入力してください。"},
    {17, 1003, u"Please input range of %s-%s, %s or %s.", u"%s-%s、%s または %s の範囲で入力してください。"},
    {17, 1004, u"Cannot be set or executed\nwhen different types of elements are installed.", u"種類の異なるエレメントが装備されているときは\n設定または実行できません。"},
    {17, 1005, u"This wiring cannot be set as the first\nselected element.", u"この結線は、最初に選択した\nエレメントには設定できません。"},
    {17, 1006, u"Elements are not assigned.", u"エレメントが割り当てられていません。"},
    {17, 1007, u"Equipment kind is different from a reading file.", u"機器の種類が読み込んだファイルと異なります。"},
    {17, 1008, u"It contains not allowed characters.", u"使用できない文字が含まれています。"},
    {17, 1009, u"The value exceeds the maximum value that can be specified by a constant.", u"定数で指定できる最大値を超えています。"},
    {17, 1010, u"Illegal integration date-time.", u"積算の日時が正しくありません。"},
    {17, 1011, u"Cannot be set while integration is running.\nReset Integration.", u"積算中は設定できません。\n積算をリセットしてください。"},
    {17, 1012, u"Attempted to start integration after integration time has reached its preset value.\nReset Integration.", u"積算時間が設定値に達した後に積算を開始しようとしました。\n積算をリセットしてください。"},
    {17, 1013, u"Attempted to start integration while integration is in progress.", u"積算中に積算を開始しようとしました。"},
    {17, 1014, u"Measurement stopped due to overflow during integration or due to a power failure.\nReset Integration.", u"積算中のオーバーフローまたは停電のため測定が停止しました。\n積算をリセットしてください。"},
    {17, 1015, u"Attempted to stop integration even though integration was not in progress.", u"積算中でないのに積算を停止しようとしました。"},
    {17, 1016, u"Attempted to reset integration even though integration was in progress or integration mode was not selected.", u"積算中、または積算モードが選択されていない状態で積算をリセットしようとしました。"},
    {17, 1017, u"Attempted to start integration while measurement of peak overflow was in progress.", u"ピークオーバーフローの測定中に積算を開始しようとしました。"},
    {17, 1018, u"Attempted to start integration in continuous integration mode when integration preset time was set to zero.", u"積算タイマーが0に設定された状態で、連続積算モードの積算を開始しようとしました。"},
    {17, 1019, u"Attempted made to start integration in real time counting integration mode when the end time had already passed.", u"終了時刻を過ぎた後に、実時間制御積算モードの積算を開始しようとしました。"},
    {17, 1020, u"QX8500E can't be connected because Emulate Mode is \"ON\".\n<Setup Steps>\n1.Set Emulate Mode to \"OFF\".\n(To Set, press key \"MISC-Preference-Emulate Mode\" .)\n2.Restart QX8500E and try again.", u"エミュレートモードが\"ON\"のため、QX8500Eを接続できません。\n<設定手順>\n1.エミュレートモードを\"OFF\"にしてください。\n(キー \"MISC-Preference-Emulate Mode\" で設定します。)\n2.QX8500Eを再起動してから再度お試しください。"},
    {17, 1021, u"QX8500 can't be connected\nbecause Advance Mode is \"OFF\".\n<Setup Steps>\n1.Set Advance Mode to \"ON\".\n(To Set, press key \"MISC-Preference-Advance Mode\" .)\n2.Restart QX8500 and try again.", u"アドバンスモードが\"OFF\"のため、\nQX8500を接続できません。\n<設定手順>\n1.アドバンスモードを\"ON\"にしてください。\n(キー \"MISC-Preference-Advance Mode\" で設定します。)\n2.QX8500を再起動してから再度お試しください。"},
    {17, 1022, u"QX400E can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Utility-Remote_Control-Command_Type=QX400E\" .)", u"QX400EはQX400互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Utility-Remote_Control-Command_Type=QX400E\" で設定します。)"},
    {17, 1023, u"QX400E can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Utility-Remote_Control-Command_Type=QX400E\" .)", u"QX400EはQX100互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Utility-Remote_Control-Command_Type=QX400E\" で設定します。)"},
    {17, 1024, u"QX7300E can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Utility-Remote_Control-Command_Type=QX7300E\" .)", u"QX7300EはQX7300互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Utility-Remote_Control-Command_Type=QX7300E\" で設定します。)"},
    {17, 1025, u"QX7300E can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Utility-Remote_Control-Command_Type=QX7300E\" .)", u"QX7300EはQX7100互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Utility-Remote_Control-Command_Type=QX7300E\" で設定します。)"},
    {17, 1026, u"QX9600 can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Setup-Remote_Control-Command_Type=QX9600\" .)", u"QX9600はQX8500E互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Setup-Remote_Control-Command_Type=QX9600\" で設定します。)"},
    {17, 1027, u"QX9600 can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Setup-Remote_Control-Command_Type=QX9600\" .)", u"QX9600はQX8500互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Setup-Remote_Control-Command_Type=QX9600\" で設定します。)"},
    {17, 1028, u"QX9600 can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Setup-Remote_Control-Command_Type=QX9600\" .)", u"QX9600はQX7300E互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Setup-Remote_Control-Command_Type=QX9600\" で設定します。)"},
    {17, 1029, u"QX9600 can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Setup-Remote_Control-Command_Type=QX9600\" .)", u"QX9600はQX7300互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Setup-Remote_Control-Command_Type=QX9600\" で設定します。)"},
    {17, 1030, u"QX9600 can't be connected because compatibility command mode.\n<Setup Steps>\n1.Set Original Mode.\n(To Set, press key \"Setup-Remote_Control-Command_Type=QX9600\" .)", u"QX9600はQX7100互換コマンドモードのため接続できません。\n<設定手順>\n1.オリジナルモードに設定してください。\n(キー \"Setup-Remote_Control-Command_Type=QX9600\" で設定します。)"},
    {17, 1031, u"The firmware of connected %s is non-correspondence.", u"接続した %s のファームウェアには対応していません。"},
    {17, 1032, u"Reconnection", u"再接続"},
    {17, 1033, u"Communication during the measurement has been lost.\n\nIt is running the reconnection process.\n\n%s", u"測定中に通信が途絶えました。\n\n再接続処理を実行しています。\n\n%s"},
    {17, 1034, u"Serious problems might have occurred in the equipment or on the communication.\n\nIt will turn to offline.\n\nPlease restart both the application and equipment.\n\n%s", u"機器または通信に重大な問題が発生した可能性があります。\n\nオフラインにします。\n\nアプリケーションと機器の両方を再起動してください。\n\n%s"},
    {17, 1035, u"It is a range for overcurrent protection and can not be changed.", u"過電流保護のためのレンジなので変更できません。"},
    {17, 1036, u"Please make the measurement and integration a stop state to move to other items.", u"他の項目に移るには、測定と積算を停止してください。"},
    {17, 1037, u"Cannot be set while integration is running.\nAfter the integration reset, Do you want to change settings?", u"積算中は設定できません。\n積算をリセットしてから設定を変更しますか?"},
    {17, 1038, u"Online connection error.\n\nAn error in the configuration parameter has been repaired.\nIf you do not recover, run the [SET] of equipment.", u"オンライン接続エラー。\n\n設定パラメータの異常を修復しました。\n回復しない場合は、機器の[SET]を実行してください。"},
    {17, 1039, u"It exceeds the limit character number.", u"文字数の上限を超えています。"},
    {17, 845, u"The demo cannot start: port %s on this computer, which the demo's simulator needs, is in use, perhaps by another user's demo.\n\nPelmoraEfree ends now. End the other demo (or the program that uses the port), then start PelmoraEfree again.", u"デモのシミュレーターが使うポート %s が、このコンピューターで使用中のため(別のユーザーのデモなど)、デモを開始できません。\n\nPelmoraEfreeを終了します。もう一方のデモ(またはそのポートを使うプログラム)を終了してから、PelmoraEfreeを起動し直してください。"},
    {17, 846, u"The equipment does not reply. Waiting for its reply (attempt %s of %s). Press Cancel to stop the online connection.", u"機器から応答がありません。応答を待っています(%s/%s回目)。オンライン接続を中止するには[キャンセル]を押してください。"},
    {17, 898, u"No PDF viewer could be started to show the manual.\nInstall a PDF viewer (Evince, Okular, zathura or qpdfview) or choose the default PDF viewer of the desktop.", u"マニュアルを表示する PDF ビューアを起動できません。\nPDF ビューア (Evince、Okular、zathura、qpdfview) をインストールするか、デスクトップの既定の PDF ビューアを設定してください。"},
    {17, 847, u"The online connection to the equipment %s failed: it did not answer, or its answer was not understood. Check that it is switched on and connected, and that no other program is connected to it.", u"機器 %s とのオンライン接続に失敗しました。機器が応答しないか、応答を解釈できません。電源と接続を確認し、ほかのプログラムが接続していないことを確認してください。"},
    {17, 899, u"Stopping the online connection...", u"オンライン接続を中止しています..."},
    {17, 900, u"The equipment does not reply. Waiting for its reply (attempt %s of %s). Press Cancel to stop; what has not been sent yet is not sent.", u"機器から応答がありません。応答を待っています(%s/%s回目)。中止するには[キャンセル]を押してください。まだ送信していない設定は送信されません。"},
    {17, 901, u"Stopping...", u"中止しています..."},
    {17, 663, u"The settings file was not fully applied.", u"設定ファイルの一部が適用されませんでした。"},
    {17, 664, u"Sending stopped at %s; the settings after it were not sent.", u"%s で送信を中止しました。それ以降の設定は送信されていません。"},
    {17, 665, u"Missing from the file (not sent): %s.", u"ファイルにない設定(送信していません): %s。"},
    {17, 666, u"%s values this instrument cannot take were not sent (the instrument kept its own; see the log).", u"この機器が受け付けない %s 個の値は送信していません(機器は自身の値のままです。ログを参照してください)。"},
    {17, 667, u"The load was cancelled.", u"読み込みは中止されました。"},
    {17, 668, u"QX Information Loading...", u"QX 情報を読み込んでいます..."},
    {18, 903, u"Language Editor", u"言語エディタ"},
    {18, 904, u"Load", u"読込"},
    {18, 905, u"Save As", u"名前を付けて保存"},
    {18, 906, u"Search", u"検索"},
    {18, 907, u"No", u"No"},
    {18, 908, u"Section", u"セクション"},
    {18, 909, u"Comment", u"コメント"},
    {18, 910, u"Original", u"オリジナル"},
    {18, 911, u"Current", u"現在"},
    {20, 8, u"32", u"31"},
    {20, 9, u"38", u"37"},
    {20, 10, u"56", u"55"},
    {20, 11, u"80", u"79"},
    {20, 12, u"31", u"30"},
    {21, 1040, u"&Demo Manual", u"デモマニュアル(&D)"},
    {21, 1041, u"Exit %s", u"%sを終了"},
};

}  // namespace

// The span takes its length from the array, so the header can declare it without knowing how many
// names there are. Indexing a span is not range checked, which is why LangKeyName tests the id
// against kLangKeyCount first. With constinit the build fails if the value would need code at
// start-up, so static objects in other source files can use the table while they are being
// constructed. The const objects here are visible to other files only because the included header
// declares them extern.
constinit const std::span<const char* const> LangKeyTable(kKeyNames);
// BuiltInLangTextMap and ConnectStepText both loop over this span, so a row added to the array
// reaches them with no other change. The span only points at the rows, which is enough because
// they live as long as the program. Being ready before any start-up code runs matters here:
// LangTextStore::Instance builds its first map from this table on first use, which may come from
// the constructor of a static object elsewhere.
constinit const std::span<const LangTextRow> LangTextTable(kTextRows);
// Counts the empty places too, so it is the highest id plus one: 1044 for ids 0 to 1043.
// LangKeyName(1043) therefore still finds a name, while 1044 gives an empty text. The count is
// converted to int because ids are int: compared with the unsigned result of std::size, a negative
// id would turn into a huge number.
constinit const int kLangKeyCount = int(std::size(kKeyNames));
// This is the number of rows, not of different keys: rows that share a group and id are each
// counted here but make one entry in the map from BuiltInLangTextMap. Do not use it as the size of
// that map or as a limit for ids, which is the role of kLangKeyCount.
constinit const int kLangTextRowCount = int(std::size(kTextRows));
