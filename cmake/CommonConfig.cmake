# One interface target that carries the language standard, the warnings and the Qt defines
# for every target of the project.
add_library(skemora_common_cfg INTERFACE)
target_compile_features(skemora_common_cfg INTERFACE cxx_std_20)
target_compile_options(skemora_common_cfg INTERFACE -Wall -Wextra -pedantic)
target_compile_definitions(skemora_common_cfg INTERFACE
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060000
    QT_USE_QSTRINGBUILDER)
