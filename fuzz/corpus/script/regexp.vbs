Function Main()
  Dim re
  Set re = New RegExp
  re.Pattern = "(\d+)-(\d+)"
  re.Global = True
  On Error Resume Next
  Main = re.Replace("1-2 3-4", "$2-$1") & Err.Number & CStr(#2026-1-2#) & Format(3.5, "0.00")
End Function
