#pragma once
// Exception and the descendants the runtime library raises: EConvertError, EVariantError, EDivByZero,
// EZeroDivide, ERangeError, EListError, EInvalidCast. Members: Message; constructors Create(Msg) and
// CreateFmt(Format, Args).
void RegisterExceptionScriptClasses();
