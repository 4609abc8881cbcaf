# SMART: the drive's sectors and identification, and the installation's rule texts, through the
# conversion, the model trimming, the rule split, the judgement and the log lines.
qv_fuzz_target(SmartSectorFuzz SOURCES ${QV_TOP}/devices/common/SmartConversion.cpp
    ${QV_TOP}/monitor/SmartRules.cpp ${QV_TOP}/monitor/SmartJudge.cpp ${QV_TOP}/monitor/SmartDiskModel.cpp
    ${QV_TOP}/monitor/SmartLogFormat.cpp ${QV_TOP}/monitor/SettingNumbers.cpp)
