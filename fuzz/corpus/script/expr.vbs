t3 >= 2 And Amount < 500
Amount * 2 + Len(Name) Mod 3
InStr(1, "abc", "B", 1) = 2 Or Not IsNumeric("x")
