Dim a(3), i, s
For i = 0 To 3
  a(i) = i * 2
Next
Function Main()
  s = Join(Array("a", "b"), "-") & UBound(a)
  Do While i < 100: i = i + 1: Loop
  Select Case s
  Case "a-b3": Main = Amount
  Case Else: Main = Mid(s, 2, 1)
  End Select
End Function
